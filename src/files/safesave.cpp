#include "safesave.h"

#include "fileerror.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace safesave {

namespace {

// A file descriptor that closes itself.
class Fd {
public:
    explicit Fd(int fd = -1)
        : m_fd(fd)
    {
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() { reset(); }
    int get() const { return m_fd; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes now and tells whether the close, the last chance for a write
    // to fail, went well.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool writeAll(int fd, std::string_view bytes, off_t at = 0)
{
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(std::size_t(n));
        at += n;
    }
    return true;
}

// A new file under a short name of its own in folder: short, so that it
// fits beside a name of the full 255 bytes; made with O_EXCL, so that it
// is never anybody else's.
int makeTemporary(const std::string &folder, std::string &name, mode_t mode)
{
    static std::minstd_rand random(std::random_device {}());
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + "/.tavik-";
        for (int i = 0; i < 8; ++i)
            name += letters[random() % (sizeof letters - 1)];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Whether the file carries anything beyond its content, mode and owner that
// a new file would not have: extended attributes, ACLs among them.
bool hasAttributes(const std::string &path)
{
    const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
    return size != 0 && !(size < 0 && (errno == ENOTSUP || errno == ENOSYS));
}

Outcome failed(int error, std::string folder = {}, std::string backup = {})
{
    return {error, std::move(folder), std::move(backup), {}};
}

// Writes a file that was not there: under a temporary name, then renamed,
// so that nobody sees it half-written. The mode is what the umask leaves of
// rw-rw-rw-, as for any new file.
Outcome writeNew(const std::string &path, std::string_view bytes)
{
    const std::string folder = folderOf(path);
    std::string temporary;
    Fd fd(makeTemporary(folder, temporary, 0666));
    if (fd.get() < 0)
        return failed(errno, folder);
    if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || !fd.close()
        || ::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return failed(error);
    }
    if (Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir.get() >= 0)
        ::fsync(dir.get());
    return {};
}

// Replaces a file that is nothing but its content by a new one with the
// same mode, owner and group. Returns false, with nothing changed, where
// the new file cannot be given them; an Outcome otherwise.
bool replaceByRename(
    const std::string &path, const struct stat &old, std::string_view bytes, Outcome &outcome)
{
    const std::string folder = folderOf(path);
    std::string temporary;
    Fd fd(makeTemporary(folder, temporary, 0600));
    if (fd.get() < 0)
        return false;
    if ((::fchown(fd.get(), old.st_uid, old.st_gid) != 0
            && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
        || ::fchmod(fd.get(), old.st_mode & 07777) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || !fd.close()
        || ::rename(temporary.c_str(), path.c_str()) != 0) {
        outcome = failed(errno);
        ::unlink(temporary.c_str());
        return true;
    }
    if (Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir.get() >= 0)
        ::fsync(dir.get());
    outcome = {};
    return true;
}

// Makes folder and those above it that are missing, each closed to others.
// False, with errno and the folder that could not be made, where it fails.
bool makeFolders(const std::string &folder, std::string &failedFolder)
{
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    if (errno == ENOENT && folder != "/" && folder != "." && makeFolders(folderOf(folder), failedFolder)
        && (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST))
        return true;
    if (failedFolder.empty())
        failedFolder = folder;
    return false;
}

// Copies what the open file holds into a new backup file; its name in
// backup. False, with errno and no backup left, where it fails; where no
// backup file could be made at all, the folder that failed last is in
// failedFolder.
bool makeBackup(int from, const std::string &path, std::string &backup, std::string &failedFolder)
{
    Fd to;
    for (const std::string &folder : {folderOf(path), fallbackFolder()}) {
        if (folder.empty())
            continue;
        failedFolder.clear();
        if (!makeFolders(folder, failedFolder))
            continue;
        to.reset(makeTemporary(folder, backup, 0600));
        if (to.get() >= 0)
            break;
        failedFolder = folder;
    }
    if (to.get() < 0)
        return false;
    char buffer[1 << 16];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(from, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (n > 0 && !writeAll(to.get(), std::string_view(buffer, std::size_t(n)), at))) {
            const int error = errno;
            ::unlink(backup.c_str());
            errno = error;
            return false;
        }
        if (n == 0)
            break;
        at += n;
    }
    if (::fsync(to.get()) != 0 || !to.close()) {
        const int error = errno;
        ::unlink(backup.c_str());
        errno = error;
        return false;
    }
    return true;
}

// Overwrites the file in place, after a backup of its old content.
Outcome overwriteInPlace(const std::string &path, std::string_view bytes)
{
    // Opened before the backup is made, so that a file that cannot be
    // written leaves no backup behind.
    Fd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return failed(errno);
    std::string backup, failedFolder;
    if (!makeBackup(fd.get(), path, backup, failedFolder)) {
        Outcome outcome = failed(errno);
        outcome.backupFolder = failedFolder;
        return outcome;
    }
    if (!writeAll(fd.get(), bytes) || ::ftruncate(fd.get(), off_t(bytes.size())) != 0
        || ::fsync(fd.get()) != 0 || !fd.close())
        return failed(errno, {}, backup);
    ::unlink(backup.c_str());
    return {};
}

// Where a symbolic link that leads nowhere yet would lead: the last link
// of a chain followed to its end. False, with errno, where the chain goes
// round in circles.
bool danglingTarget(std::string &path)
{
    // As many links as the kernel follows before it gives up.
    for (int links = 0; links < 40; ++links) {
        struct stat link;
        if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
            return true;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0)
            return false;
        target.resize(std::size_t(n));
        path = target.starts_with('/') ? target : folderOf(path) + "/" + target;
    }
    errno = ELOOP;
    return false;
}

} // namespace

std::string fallbackFolder()
{
    if (const char *cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        return std::string(cache) + "/tavik";
    if (const char *home = std::getenv("HOME"); home && *home == '/')
        return std::string(home) + "/.cache/tavik";
    return {};
}

Outcome write(const std::string &path, std::string_view bytes)
{
    struct stat old;
    if (::stat(path.c_str(), &old) != 0) {
        if (errno != ENOENT)
            return failed(errno);
        // A link that leads nowhere yet: the file it names is made, as any
        // new file is, and the link stays a link.
        std::string target = path;
        if (!danglingTarget(target))
            return failed(errno);
        const std::string folder = folderOf(target);
        struct stat dir;
        if (::stat(folder.c_str(), &dir) != 0)
            return failed(errno, folder);
        if (!S_ISDIR(dir.st_mode))
            return failed(ENOTDIR, folder);
        return writeNew(target, bytes);
    }
    if (S_ISDIR(old.st_mode))
        return failed(EISDIR);
    if (!S_ISREG(old.st_mode))
        return failed(fileerror::notRegular);

    // The file itself, where path is a link to it: the link stays a link.
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved))
        return failed(errno);
    const std::string file = resolved;
    // A file its owner has made read-only is kept as it is, as editors
    // keep it; the rename below would replace it all the same.
    if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
        const bool own = errno == EACCES && old.st_uid == ::geteuid() && !(old.st_mode & S_IWUSR);
        return failed(own ? fileerror::readOnly : errno);
    }
    Outcome outcome;
    if (old.st_nlink == 1 && old.st_uid == ::geteuid() && !hasAttributes(file)
        && ::access(folderOf(file).c_str(), W_OK) == 0 && replaceByRename(file, old, bytes, outcome))
        return outcome;
    return overwriteInPlace(file, bytes);
}

} // namespace safesave
