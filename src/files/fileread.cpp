#include "fileread.h"

#include "fileerror.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

namespace fileread {

namespace {

// The file system of pipes that have no name (linux/magic.h).
constexpr long pipefsMagic = 0x50495045;

// Whether the FIFO open on fd is a pipe the program was handed (its
// standard input, or one a shell made for it), not one named by a path in
// a file system, which nobody may ever write to.
bool givenPipe(int fd, const struct stat &st)
{
    struct statfs fs {};
    if (fstatfs(fd, &fs) == 0 && static_cast<long>(fs.f_type) == pipefsMagic)
        return true;
    struct stat in {};
    return fstat(STDIN_FILENO, &in) == 0 && S_ISFIFO(in.st_mode) && in.st_dev == st.st_dev
        && in.st_ino == st.st_ino;
}

} // namespace

Opened open(const std::string &path)
{
    Opened opened;
    // "-" opens standard input afresh, so that the descriptor's flags are
    // ours alone to set.
    const char *name = path == "-" ? "/dev/stdin" : path.c_str();
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        opened.error = errno;
        return opened;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        opened.error = errno;
        ::close(fd);
        return opened;
    }
    if (S_ISREG(st.st_mode))
        opened.kind = Kind::Regular;
    else if (S_ISFIFO(st.st_mode) && givenPipe(fd, st))
        opened.kind = Kind::Stream;
    else {
        opened.error = S_ISDIR(st.st_mode) ? EISDIR : fileerror::notRegular;
        ::close(fd);
        return opened;
    }
    opened.fd = fd;
    return opened;
}

int readRegular(int fd, std::size_t limit, std::string &text)
{
    // A regular file on a disk never says "later"; one of a file system
    // that does is asked again a few times, a moment apart, and then given
    // up: some never have anything (/proc/kmsg, read by root, while the
    // kernel has nothing to say), and the window must not wait on them.
    constexpr int tries = 10;
    constexpr timespec pause {0, 2'000'000};
    int error = 0;
    for (int left = tries; readSome(fd, limit, text, error) == Step::More;) {
        if (--left == 0)
            return EAGAIN;
        ::nanosleep(&pause, nullptr);
    }
    return error;
}

Step readSome(int fd, std::size_t limit, std::string &text, int &error)
{
    char buffer[65536];
    while (text.size() < limit) {
        const std::size_t want = std::min(sizeof buffer, limit - text.size());
        const ssize_t got = ::read(fd, buffer, want);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got == 0)
            return Step::End;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return Step::More;
        error = errno;
        return Step::Failed;
    }
    return Step::End;
}

} // namespace fileread
