// The checks around the hand-over socket: only a private folder and a socket of the user's own
// pass, the peer's user is known, and the start-up lock is exclusive.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/instance_socket.h"
#include "tests/support/stale_socket.h"

namespace quillet {
namespace {

// Checks the ownership and permission rules around a per-user socket: which folder may hold it,
// which socket file counts as the user's own, who the peer is, how a display becomes a file name,
// and that the start lock has one holder at a time. The fixture gives each test a fresh directory
// in dir_ and deletes it afterwards, so the tests share no files. The checks take the expected
// user id as an argument, so me + 1 stands for a foreign owner without any special rights. Two
// tests really give files away, which takes root, and they are skipped for other users.
class InstanceSocket : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal. The directory it makes has mode 0700.
        char pattern[] = "/tmp/instance-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // The recursive removal takes whatever a test left behind; symbolic links are deleted
        // themselves, not followed to their targets.
        const std::string command = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    // A socket file at `path` that nobody listens on, as a killed run leaves it.
    static void BindSocket(const std::string& path) { test::BindStaleSocket(path); }
    // The user "nobody", to give files away to when the tests run as root.
    static bool Nobody(uid_t* uid, gid_t* gid) {
        // Changing a file's owner needs root. On false the outputs stay untouched and the caller
        // skips its test.
        if (::geteuid() != 0) return false;
        const passwd* entry = ::getpwnam("nobody");
        if (!entry) return false;
        *uid = entry->pw_uid;
        *gid = entry->pw_gid;
        return true;
    }
    std::string dir_;
};

TEST_F(InstanceSocket, OnlyAPrivateFolderOfTheUsersOwnPasses) {
    const uid_t me = ::geteuid();
    std::string problem;
    ASSERT_EQ(::chmod(dir_.c_str(), 0700), 0);
    EXPECT_TRUE(CheckPrivateFolder(dir_, me, &problem)) << problem;
    // Each mode gives the group or others at least one bit: 0750 the group only, 0705 others only,
    // 0711 just search. The sticky bit in 01777 does not make up for the open ones.
    for (mode_t mode : {0750, 0705, 0711, 0777, 01777}) {
        ASSERT_EQ(::chmod(dir_.c_str(), mode), 0);
        EXPECT_FALSE(CheckPrivateFolder(dir_, me, &problem)) << std::oct << mode;
        EXPECT_NE(problem.find("open to others"), std::string::npos) << problem;
    }
    ASSERT_EQ(::chmod(dir_.c_str(), 0700), 0);
    EXPECT_FALSE(CheckPrivateFolder(dir_, me + 1, &problem));
    EXPECT_NE(problem.find("belongs to user"), std::string::npos) << problem;

    const std::string link = dir_ + "/link";
    ASSERT_EQ(::mkdir((dir_ + "/real").c_str(), 0700), 0);
    ASSERT_EQ(::symlink((dir_ + "/real").c_str(), link.c_str()), 0);
    // The link leads to a 0700 folder of the same user that would pass by itself, so the refusal
    // shows that the link is examined and not its target.
    EXPECT_FALSE(CheckPrivateFolder(link, me, &problem));
    EXPECT_NE(problem.find("not a folder"), std::string::npos) << problem;
}

TEST_F(InstanceSocket, TheFolderIsMadePrivateAndAForeignOneIsRefused) {
    const uid_t me = ::geteuid();
    const std::string runtime = dir_ + "/runtime";
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    std::string problem;
    // The runtime folder is private and owned by the user, so a subfolder is created in it; the
    // runtime folder itself is not the result.
    EXPECT_EQ(InstanceFolderIn(runtime, dir_, me, &problem), runtime + "/quillet") << problem;
    struct stat st {};
    ASSERT_EQ(::stat((runtime + "/quillet").c_str(), &st), 0);
    // The mask 07777 also covers the set-id and sticky bits, so the mode must be exactly 0700.
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // No runtime folder, or one others may write: the folder under the temporary one.
    const std::string fallback = dir_ + "/quillet-" + std::to_string(me);
    // The fallback name carries the user id, for example quillet-1000 for user 1000, so users
    // sharing one temporary folder do not collide.
    EXPECT_EQ(InstanceFolderIn("", dir_, me, &problem), fallback) << problem;
    ASSERT_EQ(::chmod(runtime.c_str(), 0777), 0);
    EXPECT_EQ(InstanceFolderIn(runtime, dir_, me, &problem), fallback) << problem;
    EXPECT_EQ(InstanceFolderIn("relative", dir_, me, &problem), fallback) << problem;

    // A folder of that name that someone opened up, or a link planted there, is not used.
    ASSERT_EQ(::chmod(fallback.c_str(), 0755), 0);
    // An existing folder with mode 0755 is refused with an empty result; it is not tightened and
    // then used.
    EXPECT_EQ(InstanceFolderIn("", dir_, me, &problem), "");
    EXPECT_FALSE(problem.empty());
    // The folder has to go first, because the link is created under the same name.
    ASSERT_EQ(::rmdir(fallback.c_str()), 0);
    ASSERT_EQ(::symlink(runtime.c_str(), fallback.c_str()), 0);
    EXPECT_EQ(InstanceFolderIn("", dir_, me, &problem), "");
    EXPECT_NE(problem.find("not a folder"), std::string::npos) << problem;
}

TEST_F(InstanceSocket, AFolderOfAnotherUserIsRefused) {
    uid_t nobody = 0;
    gid_t nogroup = 0;
    if (!Nobody(&nobody, &nogroup)) GTEST_SKIP() << "giving a folder away needs root";
    const std::string fallback = dir_ + "/quillet-" + std::to_string(::geteuid());
    ASSERT_EQ(::mkdir(fallback.c_str(), 0700), 0);
    // The mode is still 0700, so only the owner can be the cause of the refusal.
    ASSERT_EQ(::chown(fallback.c_str(), nobody, nogroup), 0);
    std::string problem;
    EXPECT_EQ(InstanceFolderIn("", dir_, ::geteuid(), &problem), "");
    EXPECT_NE(problem.find("belongs to user"), std::string::npos) << problem;
}

TEST_F(InstanceSocket, OnlyASocketOfTheUsersOwnIsTalkedTo) {
    const uid_t me = ::geteuid();
    const std::string path = dir_ + "/instance";
    std::string problem;
    // Nothing at the path is reported as Missing, apart from Foreign, where something is there but
    // must not be used.
    EXPECT_EQ(CheckSocketFile(path, me, &problem), TSocketFileState::Missing);

    BindSocket(path);
    // The mode that bind gives a socket file depends on the umask, so it is set explicitly before
    // the check.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(CheckSocketFile(path, me, &problem), TSocketFileState::Own) << problem;
    for (mode_t mode : {0660, 0606, 0666, 0777}) {
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        EXPECT_EQ(CheckSocketFile(path, me, &problem), TSocketFileState::Foreign) << mode;
        EXPECT_NE(problem.find("open to others"), std::string::npos) << problem;
    }
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(CheckSocketFile(path, me + 1, &problem), TSocketFileState::Foreign);
    EXPECT_NE(problem.find("belongs to user"), std::string::npos) << problem;

    // A regular file, a folder, a link to a good socket: none is a socket of ours.
    const std::string file = dir_ + "/file";
    ::close(::open(file.c_str(), O_CREAT | O_WRONLY, 0600));
    const std::string link = dir_ + "/link";
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    // The regular file has mode 0600 and the right owner, and the link leads to a socket that
    // passes, so the type of the entry itself must decide.
    for (const std::string& other : {file, dir_, link}) {
        EXPECT_EQ(CheckSocketFile(other, me, &problem), TSocketFileState::Foreign) << other;
        EXPECT_NE(problem.find("not a socket"), std::string::npos) << problem;
    }
}

TEST_F(InstanceSocket, ASocketOfAnotherUserIsForeign) {
    uid_t nobody = 0;
    gid_t nogroup = 0;
    if (!Nobody(&nobody, &nogroup)) GTEST_SKIP() << "giving a socket away needs root";
    const std::string path = dir_ + "/instance";
    BindSocket(path);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    ASSERT_EQ(::chown(path.c_str(), nobody, nogroup), 0);
    std::string problem;
    EXPECT_EQ(CheckSocketFile(path, ::geteuid(), &problem), TSocketFileState::Foreign);
}

TEST_F(InstanceSocket, ThePeersUserIsKnown) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // Preset to a value unlikely to be the tester's own, so an output left unwritten shows up.
    // Both ends belong to this process, hence the peer is its effective user.
    uid_t peer = 12345;
    EXPECT_TRUE(PeerUid(pair[0], &peer));
    EXPECT_EQ(peer, ::geteuid());
    ::close(pair[0]);
    ::close(pair[1]);
    EXPECT_FALSE(PeerUid(-1, &peer));
}

TEST_F(InstanceSocket, TheSocketNameSaysTheDisplayInPlainBytes) {
    EXPECT_EQ(InstanceSocketName(""), "instance");
    EXPECT_EQ(InstanceSocketName(":0"), "instance-_0");
    EXPECT_EQ(InstanceSocketName("localhost:10.0"), "instance-localhost_10.0");
    EXPECT_EQ(InstanceSocketName("wayland-1"), "instance-wayland-1");
    // Each slash and the non-ASCII byte turn into an underscore while dots stay, so the result is
    // one file name and cannot lead out of the folder.
    EXPECT_EQ(InstanceSocketName("../../x/\xff"), "instance-.._.._x__");
    // The display part is cut to 64 bytes, since a Unix socket address has room for only a short
    // path.
    EXPECT_EQ(InstanceSocketName(std::string(300, 'a')).size(),
              std::string("instance-").size() + 64);
}

TEST_F(InstanceSocket, TheStartLockIsExclusive) {
    const std::string path = dir_ + "/instance.lock";
    {
        // The inner scope ends this lock's life, which has to release it; otherwise the later
        // attempt on the same path would fail.
        TInstanceLock first(path, 0);
        ASSERT_TRUE(first.Held()) << first.Problem();
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        // Both locks live in one process and must still exclude each other. POSIX record locks set
        // with fcntl belong to the process and would let the second one through.
        TInstanceLock second(path, 20);
        EXPECT_FALSE(second.Held());
        EXPECT_NE(second.Problem().find("stayed locked"), std::string::npos) << second.Problem();
    }
    TInstanceLock again(path, 0);
    EXPECT_TRUE(again.Held()) << again.Problem();
    // A link planted as the lock file is not followed.
    const std::string link = dir_ + "/link.lock";
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    TInstanceLock linked(link, 0);
    EXPECT_FALSE(linked.Held());
}

} // namespace
} // namespace quillet
