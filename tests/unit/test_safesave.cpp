// Saving over a file keeps everything the file was: its links, owner,
// mode, ACLs and extended attributes; a new file appears whole or not at
// all; a failure half-way leaves the old content in a named backup. Some
// cases need root (another owner, a small file system of their own) and
// some need a user that root is not (a folder closed to the writer): as
// root, those run in a child process as "nobody".
#include "fileerror.h"
#include "safesave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t nobody = 65534;

std::string contentOf(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void put(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

struct stat statOf(const std::string &path)
{
    struct stat s {};
    EXPECT_EQ(::stat(path.c_str(), &s), 0) << path;
    return s;
}

// The names in a folder, hidden ones too.
std::vector<std::string> namesIn(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs body in a child process as nobody; its failures end the child with
// status 1.
void asNobody(const std::function<void()> &body)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(2);
        body();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child as nobody failed: " << status;
}

class SafeSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/tavik-safesave-XXXXXX";
        ASSERT_TRUE(::mkdtemp(name));
        folder = name;
        ::chmod(folder.c_str(), 0755);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder, ignored);
    }
    std::string at(const std::string &name) const { return folder + "/" + name; }

    std::string folder;
};

TEST_F(SafeSave, ANewFileAppearsWholeWithTheUsualMode)
{
    const mode_t mask = ::umask(022);
    const safesave::Outcome outcome = safesave::write(at("new.rle"), "o!\n");
    ::umask(mask);
    ASSERT_TRUE(outcome.ok()) << outcome.error;
    EXPECT_EQ(contentOf(at("new.rle")), "o!\n");
    EXPECT_EQ(statOf(at("new.rle")).st_mode & 07777, 0644u);
    EXPECT_EQ(namesIn(folder), std::vector<std::string> {"new.rle"}) << "no temporary file left";
}

// Each kind of old file, saved over: what it was stays, and nothing else
// is left in the folder.
TEST_F(SafeSave, WhatTheOldFileWasStays)
{
    struct Case {
        const char *what;
        std::function<void(const std::string &file)> make; // makes more of the file than its content
        std::function<void(const std::string &file)> check; // that it is still there
    };
    const Case cases[] = {
        {"a mode of its own", [](const std::string &file) { ::chmod(file.c_str(), 0604); },
            [](const std::string &file) { EXPECT_EQ(statOf(file).st_mode & 07777, 0604u); }},
        {"a second hard link",
            [this](const std::string &file) { ASSERT_EQ(::link(file.c_str(), at("second").c_str()), 0); },
            [this](const std::string &file) {
                EXPECT_EQ(contentOf(at("second")), "new\n");
                EXPECT_EQ(statOf(at("second")).st_ino, statOf(file).st_ino);
            }},
        {"a symbolic link to it, saved through",
            [this](const std::string &file) {
                fs::rename(file, at("target"));
                fs::create_symlink("target", file);
            },
            [this](const std::string &file) {
                EXPECT_TRUE(fs::is_symlink(file));
                EXPECT_EQ(contentOf(at("target")), "new\n");
            }},
        {"an extended attribute",
            [](const std::string &file) {
                if (::setxattr(file.c_str(), "user.tavik", "kept", 4, 0) != 0)
                    GTEST_SKIP() << "no extended attributes here";
            },
            [](const std::string &file) {
                char value[8] {};
                EXPECT_EQ(::getxattr(file.c_str(), "user.tavik", value, sizeof value), 4);
                EXPECT_STREQ(value, "kept");
            }},
        {"an ACL that lets a user write, while the group may only read",
            [](const std::string &file) {
                ::chmod(file.c_str(), 0640);
                if (std::system(("setfacl -m u:nobody:rw,m::rw " + file + " 2>/dev/null").c_str()) != 0)
                    GTEST_SKIP() << "no ACLs here";
            },
            [](const std::string &file) {
                EXPECT_EQ(statOf(file).st_mode & 07777, 0660u) << "the mask shows as the group's bits";
                char acl[256];
                EXPECT_GT(::getxattr(file.c_str(), "system.posix_acl_access", acl, sizeof acl), 0);
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directory(folder);
        const std::string file = at("old.rle");
        put(file, "the old content, longer than the new\n");
        c.make(file);
        if (IsSkipped())
            continue;
        const auto before = namesIn(folder);
        const safesave::Outcome outcome = safesave::write(file, "new\n");
        ASSERT_TRUE(outcome.ok()) << outcome.error;
        EXPECT_EQ(contentOf(file), "new\n");
        c.check(file);
        EXPECT_EQ(namesIn(folder), before) << "no backup or temporary file left";
    }
}

// A name of the full 255 bytes: a temporary name made from it would not fit.
TEST_F(SafeSave, ANameOfTheLongestLength)
{
    const std::string file = at(std::string(251, 'n') + ".rle");
    put(file, "old\n");
    const safesave::Outcome outcome = safesave::write(file, "new\n");
    ASSERT_TRUE(outcome.ok()) << fileerror::reason(outcome.error);
    EXPECT_EQ(contentOf(file), "new\n");
}

TEST_F(SafeSave, WhatIsNoRegularFileIsRefusedUntouched)
{
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    fs::create_directory(at("folder.rle"));
    fs::create_symlink("loop", at("loop"));
    struct Case {
        std::string path;
        int error;
    };
    const Case cases[] = {
        {at("fifo"), fileerror::notRegular},
        {"/dev/null", fileerror::notRegular},
        {at("folder.rle"), EISDIR},
        {at("loop"), ELOOP},
        {at("no folder/p.rle"), ENOENT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const safesave::Outcome outcome = safesave::write(c.path, "new\n");
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_TRUE(outcome.backup.empty());
    }
    EXPECT_EQ(safesave::write(at("no folder/p.rle"), "").folder, at("no folder"));
}

// Root saves a file that belongs to somebody else: it stays theirs.
TEST_F(SafeSave, AnotherOwnersFileStaysTheirs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file away";
    const std::string file = at("theirs.rle");
    put(file, "old\n");
    ASSERT_EQ(::chown(file.c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    ASSERT_TRUE(safesave::write(file, "new\n").ok());
    const struct stat after = statOf(file);
    EXPECT_EQ(after.st_uid, nobody);
    EXPECT_EQ(after.st_gid, nobody);
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(contentOf(file), "new\n");
}

// A file the user may write, in a folder the user may not: written in place,
// the backup in the user's cache, and gone afterwards. What may not be
// written at all is refused in German, and nothing is left.
TEST_F(SafeSave, AFolderClosedToTheWriter)
{
    const std::string cache = at("cache");
    fs::create_directory(cache);
    const std::string closed = at("closed");
    fs::create_directory(closed);
    put(closed + "/open.rle", "old\n");
    put(closed + "/shut.rle", "old\n");
    ::chmod((closed + "/open.rle").c_str(), 0666);
    ::chmod((closed + "/shut.rle").c_str(), 0444);
    const auto body = [&] {
        ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        EXPECT_TRUE(safesave::write(closed + "/open.rle", "new\n").ok());
        // Root's file is another's to nobody; without root the writer's own
        // read-only file is told as such (OnesOwnReadOnlyFileIsRefusedUnchanged).
        const int shutError
            = statOf(closed + "/shut.rle").st_uid == ::geteuid() ? fileerror::readOnly : EACCES;
        const safesave::Outcome refused = safesave::write(closed + "/shut.rle", "new\n");
        EXPECT_EQ(refused.error, shutError);
        EXPECT_TRUE(refused.backup.empty());
        const safesave::Outcome noNew = safesave::write(closed + "/new.rle", "new\n");
        EXPECT_EQ(noNew.error, EACCES);
        EXPECT_EQ(noNew.folder, closed);
    };
    if (::geteuid() == 0) {
        ::chmod(cache.c_str(), 0777);
        ::chmod(closed.c_str(), 0555);
        asNobody(body);
    } else {
        ::chmod(closed.c_str(), 0555);
        body();
    }
    EXPECT_EQ(contentOf(closed + "/open.rle"), "new\n");
    EXPECT_EQ(contentOf(closed + "/shut.rle"), "old\n");
    EXPECT_EQ(namesIn(closed), (std::vector<std::string> {"open.rle", "shut.rle"}));
    EXPECT_TRUE(namesIn(cache + "/tavik").empty()) << "the backup is gone";
}

// A file of one's own that its owner may not write is kept as it is, as
// editors keep it; root may write anything, so the case runs as nobody in
// a folder of nobody's.
TEST_F(SafeSave, OnesOwnReadOnlyFileIsRefusedUnchanged)
{
    const std::string own = at("own");
    fs::create_directory(own);
    const std::string file = own + "/read-only.rle";
    put(file, "old\n");
    ::chmod(file.c_str(), 0444);
    const auto body = [&] {
        const safesave::Outcome outcome = safesave::write(file, "new\n");
        EXPECT_EQ(outcome.error, fileerror::readOnly);
        EXPECT_TRUE(outcome.backup.empty());
        EXPECT_EQ(fileerror::reason(outcome.error), "Die Datei ist schreibgeschützt.");
    };
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(own.c_str(), nobody, nobody), 0);
        ASSERT_EQ(::chown(file.c_str(), nobody, nobody), 0);
        asNobody(body);
    } else {
        body();
    }
    EXPECT_EQ(contentOf(file), "old\n");
    EXPECT_EQ(statOf(file).st_mode & 07777, 0444u);
    EXPECT_EQ(namesIn(own), std::vector<std::string> {"read-only.rle"});
}

// A symbolic link that leads nowhere yet: the file it names is made, the
// link stays, whether it points near or far, or through another link.
TEST_F(SafeSave, ADanglingLinkMakesItsTarget)
{
    fs::create_directory(at("far"));
    struct Case {
        const char *link;
        std::string target; // as the link holds it
        std::string made; // the file that appears
    };
    const Case cases[] = {
        {"near.rle", "near-target.rle", at("near-target.rle")},
        {"far.rle", at("far/far-target.rle"), at("far/far-target.rle")},
        {"up.rle", "far/../up-target.rle", at("up-target.rle")},
        {"chain.rle", "near-link", at("chain-target.rle")},
    };
    fs::create_symlink("chain-target.rle", at("near-link"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        fs::create_symlink(c.target, at(c.link));
        const safesave::Outcome outcome = safesave::write(at(c.link), "new\n");
        ASSERT_TRUE(outcome.ok()) << fileerror::reason(outcome.error);
        EXPECT_TRUE(fs::is_symlink(at(c.link)));
        EXPECT_EQ(fs::read_symlink(at(c.link)), c.target);
        EXPECT_EQ(contentOf(c.made), "new\n");
        EXPECT_FALSE(fs::is_symlink(c.made));
    }
    // A link into a folder that is not there names that folder.
    fs::create_symlink("nowhere/p.rle", at("lost.rle"));
    const safesave::Outcome lost = safesave::write(at("lost.rle"), "new\n");
    EXPECT_EQ(lost.error, ENOENT);
    EXPECT_EQ(lost.folder, at("nowhere"));
}

// A file the user may write in a folder the user may not, where the cache
// folder for its backup is not there yet: the folders are made, deep as
// they must be, and the file saved. Where none can be made, the file stays
// as it was, and the outcome names the folder that failed, not the file.
TEST_F(SafeSave, ABackupFolderIsMadeOrItsFailureTold)
{
    const std::string closed = at("closed");
    fs::create_directory(closed);
    const std::string file = closed + "/open.rle";
    put(file, "old\n");
    ::chmod(file.c_str(), 0666);
    const std::string home = at("home"), shutHome = at("shut-home");
    fs::create_directory(home);
    fs::create_directory(shutHome);
    const auto body = [&] {
        ::unsetenv("XDG_CACHE_HOME");
        ::setenv("HOME", shutHome.c_str(), 1);
        const safesave::Outcome refused = safesave::write(file, "new\n");
        EXPECT_EQ(refused.error, EACCES);
        EXPECT_EQ(refused.backupFolder, shutHome + "/.cache");
        EXPECT_TRUE(refused.backup.empty());
        EXPECT_TRUE(refused.folder.empty());
        EXPECT_EQ(contentOf(file), "old\n");

        ::setenv("HOME", home.c_str(), 1);
        const safesave::Outcome saved = safesave::write(file, "new\n");
        EXPECT_TRUE(saved.ok()) << fileerror::reason(saved.error);
        EXPECT_EQ(contentOf(file), "new\n");
    };
    ::chmod(shutHome.c_str(), 0555);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(home.c_str(), nobody, nobody), 0);
        ::chmod(closed.c_str(), 0555);
        asNobody(body);
    } else {
        ::chmod(closed.c_str(), 0555);
        body();
    }
    EXPECT_EQ(contentOf(file), "new\n");
    EXPECT_TRUE(namesIn(home + "/.cache/tavik").empty()) << "the backup is gone";
    EXPECT_EQ(namesIn(closed), std::vector<std::string> {"open.rle"});
}

// A full disk: a file saved by rename stays as it was; one saved in place
// that runs out of room half-way has its old content in the backup, which
// the outcome names. Needs a small file system of its own, which root can
// mount.
TEST_F(SafeSave, AFullDiskLosesNothing)
{
    const std::string mount = at("small");
    fs::create_directory(mount);
    if (::geteuid() != 0 || ::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "needs root to mount a small file system";
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount(at.c_str()); }
    } unmount {mount};
    const std::string plain = mount + "/plain.rle";
    const std::string linked = mount + "/linked.rle";
    put(plain, "the plain old content\n");
    put(linked, "the linked old content\n");
    ASSERT_EQ(::link(linked.c_str(), (mount + "/second").c_str()), 0);
    // Full, but for a page or two: room for a backup, not for much more.
    {
        std::ofstream filler(mount + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size()))
            ;
    }
    fs::resize_file(mount + "/filler", fs::file_size(mount + "/filler") - 4096);
    const std::string large(40000, 'o');

    const safesave::Outcome renamed = safesave::write(plain, large);
    EXPECT_EQ(renamed.error, ENOSPC);
    EXPECT_TRUE(renamed.backup.empty());
    EXPECT_EQ(contentOf(plain), "the plain old content\n");

    const safesave::Outcome inPlace = safesave::write(linked, large);
    EXPECT_EQ(inPlace.error, ENOSPC);
    ASSERT_FALSE(inPlace.backup.empty());
    EXPECT_EQ(fs::path(inPlace.backup).parent_path(), fs::path(mount));
    EXPECT_EQ(contentOf(inPlace.backup), "the linked old content\n");
    EXPECT_EQ(fileerror::reason(inPlace.error), "Der Datenträger ist voll.");
}

} // namespace
