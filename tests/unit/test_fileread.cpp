// Opening and reading pattern files without ever waiting on one: what each
// kind of name gives, before a byte is read, and pipes read as their data
// comes. Some cases need root to become nobody, for root reads any file;
// they say so where they skip.
#include "fileerror.h"
#include "fileread.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t nobody = 65534;

class FileRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/tavik-fileread-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string put(const std::string &name, const std::string &bytes)
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string folder;
};

struct Result {
    fileread::Kind kind;
    int error;
    std::string text;
};

Result openAndRead(const std::string &path)
{
    const fileread::Opened opened = fileread::open(path);
    Result result {opened.kind, opened.error, {}};
    if (opened.kind == fileread::Kind::Regular)
        result.error = fileread::readRegular(opened.fd, 1 << 20, result.text);
    if (opened.fd >= 0)
        ::close(opened.fd);
    return result;
}

// Each kind of name: a file read whole, anything else refused with its
// reason, at once. A FIFO nobody writes to would hang a blocking open.
TEST_F(FileRead, EachKindOfName)
{
    const std::string rle = "x = 3, y = 1\n3o!\n";
    put("p.rle", rle);
    ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("loop-b", (folder + "/loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", (folder + "/loop-b").c_str()), 0);
    ASSERT_EQ(::symlink("p.rle", (folder + "/link.rle").c_str()), 0);
    ASSERT_EQ(::mkdir((folder + "/pat").c_str(), 0700), 0);
    const std::string notUtf8 = put("gr\xfc\xdf.rle", rle);
    struct Case {
        std::string path;
        fileread::Kind kind;
        int error;
        std::string text;
    };
    const Case cases[] = {
        {folder + "/p.rle", fileread::Kind::Regular, 0, rle},
        {folder + "/link.rle", fileread::Kind::Regular, 0, rle},
        {notUtf8, fileread::Kind::Regular, 0, rle},
        {put("empty.rle", ""), fileread::Kind::Regular, 0, ""},
        {folder + "/missing.rle", fileread::Kind::Failed, ENOENT, ""},
        {folder + "/pat", fileread::Kind::Failed, EISDIR, ""},
        {folder + "/pat/", fileread::Kind::Failed, EISDIR, ""},
        {folder + "/p.rle/", fileread::Kind::Failed, ENOTDIR, ""},
        {folder + "/loop-a", fileread::Kind::Failed, ELOOP, ""},
        {folder + "/" + std::string(NAME_MAX + 1, 'n'), fileread::Kind::Failed, ENAMETOOLONG, ""},
        {folder + "/fifo", fileread::Kind::Failed, fileerror::notRegular, ""},
        {"/dev/zero", fileread::Kind::Failed, fileerror::notRegular, ""},
        {"/dev/null", fileread::Kind::Failed, fileerror::notRegular, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const Result r = openAndRead(c.path);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.error, c.error) << fileerror::reason(r.error);
        EXPECT_EQ(r.text, c.text);
    }
}

// A file larger than the limit is read no further than it.
TEST_F(FileRead, ReadsNoFurtherThanTheLimit)
{
    const std::string path = put("big.rle", std::string(100000, 'o'));
    const fileread::Opened opened = fileread::open(path);
    ASSERT_EQ(opened.kind, fileread::Kind::Regular);
    std::string text;
    EXPECT_EQ(fileread::readRegular(opened.fd, 70001, text), 0);
    EXPECT_EQ(text.size(), 70001u);
    ::close(opened.fd);
}

// A file that only ever says "try again" (as /proc/kmsg does for root
// while the kernel has nothing to say) is given up after a few tries, in
// German, instead of being asked for ever; here a pipe that nobody writes
// to stands in for it.
TEST_F(FileRead, AFileThatSaysLaterIsGivenUp)
{
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
    std::string text;
    EXPECT_EQ(fileread::readRegular(ends[0], 1 << 20, text), EAGAIN);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(
        fileerror::reason(EAGAIN), "Die Datei hat jetzt nichts zu lesen und bittet, es später zu versuchen.");
    ::close(ends[0]);
    ::close(ends[1]);
}

// Standard input and a pipe a shell hands over (/dev/fd/N) are read as
// their data comes; a FIFO named by path is not, even with a writer.
TEST_F(FileRead, GivenPipesAreStreams)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string byFd = "/dev/fd/" + std::to_string(ends[0]);
    for (const std::string &path : {byFd, std::string("/proc/self/fd/") + std::to_string(ends[0])}) {
        SCOPED_TRACE(path);
        const fileread::Opened opened = fileread::open(path);
        ASSERT_EQ(opened.kind, fileread::Kind::Stream) << fileerror::reason(opened.error);
        EXPECT_NE(::fcntl(opened.fd, F_GETFL) & O_NONBLOCK, 0);
        ::close(opened.fd);
    }

    const fileread::Opened opened = fileread::open(byFd);
    ASSERT_EQ(opened.kind, fileread::Kind::Stream);
    std::string text;
    int error = 0;
    // Nothing there yet: it says "later" instead of waiting.
    EXPECT_EQ(fileread::readSome(opened.fd, 10, text, error), fileread::Step::More);
    ASSERT_EQ(::write(ends[1], "3o", 2), 2);
    EXPECT_EQ(fileread::readSome(opened.fd, 10, text, error), fileread::Step::More);
    EXPECT_EQ(text, "3o");
    ASSERT_EQ(::write(ends[1], "!\n", 2), 2);
    ::close(ends[1]);
    EXPECT_EQ(fileread::readSome(opened.fd, 10, text, error), fileread::Step::End);
    EXPECT_EQ(text, "3o!\n");
    EXPECT_EQ(error, 0);
    ::close(opened.fd);
    ::close(ends[0]);

    // A pipe that goes on and on ends at the limit.
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], "0123456789", 10), 10);
    const fileread::Opened endless = fileread::open("/dev/fd/" + std::to_string(ends[0]));
    text.clear();
    EXPECT_EQ(fileread::readSome(endless.fd, 4, text, error), fileread::Step::End);
    EXPECT_EQ(text, "0123");
    ::close(endless.fd);
    ::close(ends[0]);
    ::close(ends[1]);

    // A FIFO with a writer is still refused by its path.
    const std::string fifo = folder + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(openAndRead(fifo).error, fileerror::notRegular);
    ::close(writer);
    ::close(reader);
}

// "-" is standard input: a pipe there is a stream, a file a file, a
// terminal or device nothing tavik reads.
TEST_F(FileRead, DashIsStandardInput)
{
    const std::string path = put("p.rle", "3o!\n");
    struct Case {
        const char *what;
        std::string input; // a path, or "|" for a pipe
        fileread::Kind kind;
    };
    const Case cases[] = {
        {"a pipe", "|", fileread::Kind::Stream},
        {"a file", path, fileread::Kind::Regular},
        {"a device", "/dev/null", fileread::Kind::Failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int ends[2] = {-1, -1};
        const int saved = ::dup(STDIN_FILENO);
        if (c.input == "|") {
            ASSERT_EQ(::pipe(ends), 0);
            ::dup2(ends[0], STDIN_FILENO);
        } else {
            const int fd = ::open(c.input.c_str(), O_RDONLY);
            ::dup2(fd, STDIN_FILENO);
            ::close(fd);
        }
        const fileread::Opened opened = fileread::open("-");
        ::dup2(saved, STDIN_FILENO);
        ::close(saved);
        EXPECT_EQ(opened.kind, c.kind);
        if (opened.fd >= 0)
            ::close(opened.fd);
        for (int end : ends)
            if (end >= 0)
                ::close(end);
    }
}

// A file or folder one may not read: its reason, as a user who is not
// root, for root reads them all.
TEST_F(FileRead, NoPermission)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to become nobody";
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    const std::string secret = put("secret.rle", "3o!\n");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((folder + "/closed").c_str(), 0700), 0);
    const std::string inClosed = folder + "/closed/p.rle";
    std::ofstream(inClosed) << "3o!\n";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(2);
        EXPECT_EQ(openAndRead(secret).error, EACCES);
        EXPECT_EQ(openAndRead(inClosed).error, EACCES);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child as nobody failed: " << status;
}

} // namespace
