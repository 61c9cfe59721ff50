// The checks around the hand-over socket, on the POSIX calls themselves.
#include "platform/instance_socket.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet {
namespace {

bool Fail(std::string* problem, std::string reason) {
    if (problem) *problem = std::move(reason);
    return false;
}

std::string Reason(int error) {
    return std::strerror(error);
}

// The mask removes the file type bits, so a folder's 040755 is shown as "0755".
std::string Octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", unsigned(mode & 07777));
    return text;
}

// A runtime folder fit to hold ours: absolute, a directory of the user's, not writable by
// others (so nobody can swap our folder inside it).
bool UsableRuntimeDir(const std::string& dir, uid_t uid) {
    // An unset XDG_RUNTIME_DIR arrives as an empty string and fails here, which sends
    // InstanceFolderIn to the tmpDir form.
    if (dir.empty() || dir.front() != '/') return false;
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

bool CheckPrivateFolder(const std::string& path, uid_t uid, std::string* problem) {
    struct stat st {};
    // lstat looks at the link itself, so a symbolic link is refused below as not a folder, even
    // when it points to a suitable one.
    if (::lstat(path.c_str(), &st) != 0) return Fail(problem, path + ": " + Reason(errno));
    if (!S_ISDIR(st.st_mode)) return Fail(problem, path + " is not a folder");
    if (st.st_uid != uid)
        return Fail(problem, path + " belongs to user " + std::to_string(st.st_uid));
    // Any single bit for group or others is enough to refuse: 0700 passes, 0750 does not.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return Fail(problem, path + " is open to others (mode " + Octal(st.st_mode) + ")");
    return true;
}

// For user 1000, a usable "/run/user/1000" gives "/run/user/1000/quillet", otherwise a tmpDir of
// "/tmp" gives "/tmp/quillet-1000". The user id keeps users apart in the shared folder. Empty
// means failure, with the reason in `problem`.
std::string InstanceFolderIn(const std::string& runtimeDir, const std::string& tmpDir, uid_t uid,
                             std::string* problem) {
    const std::string folder = UsableRuntimeDir(runtimeDir, uid)
                                   ? runtimeDir + "/quillet"
                                   : tmpDir + "/quillet-" + std::to_string(uid);
    // mkdir never follows a link at the last step and leaves an existing entry alone; the
    // check below then decides.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        Fail(problem, folder + ": " + Reason(errno));
        return {};
    }
    if (!CheckPrivateFolder(folder, uid, problem)) return {};
    return folder;
}

std::string InstanceFolder(std::string* problem) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // The effective user is the one that new files belong to, so the owner checks must compare
    // with it.
    return InstanceFolderIn(runtime ? runtime : "", "/tmp", ::geteuid(), problem);
}

std::string InstanceSocketName(std::string_view display) {
    std::string name = "instance";
    if (display.empty()) return name;
    name.push_back('-');
    // Cutting at 64 bytes keeps the name within 73, since a socket address has room for a short
    // path only. Replacing "/" keeps it a single path step; ":0" gives "instance-_0".
    for (char c : display.substr(0, 64)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        name.push_back(plain ? c : '_');
    }
    return name;
}

TSocketFileState CheckSocketFile(const std::string& path, uid_t uid, std::string* problem) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        // Only a path that does not exist is Missing. After other errors, such as a denied lookup,
        // nothing is known about the entry, so it counts as Foreign.
        if (errno == ENOENT) return TSocketFileState::Missing;
        Fail(problem, path + ": " + Reason(errno));
        return TSocketFileState::Foreign;
    }
    if (!S_ISSOCK(st.st_mode)) {
        Fail(problem, path + " is not a socket");
        return TSocketFileState::Foreign;
    }
    if (st.st_uid != uid) {
        Fail(problem, path + " belongs to user " + std::to_string(st.st_uid));
        return TSocketFileState::Foreign;
    }
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        Fail(problem, path + " is open to others (mode " + Octal(st.st_mode) + ")");
        return TSocketFileState::Foreign;
    }
    return TSocketFileState::Own;
}

// Asks the kernel who is at the other end of a connected Unix socket, so the answer does not rest
// on anything the peer sends. *uid is written only on success.
bool PeerUid(int fd, uid_t* uid) {
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return false;
    *uid = credentials.uid;
    return true;
}

TInstanceLock::TInstanceLock(const std::string& path, int timeoutMs) {
    // O_NOFOLLOW makes the open fail on a symbolic link. O_CLOEXEC keeps the descriptor from
    // programs started later, which would otherwise hold the lock on after this process closed it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        problem_ = path + ": " + Reason(errno);
        return;
    }
    // The holder keeps the lock only while it connects or starts listening, a few
    // milliseconds; a stopped holder must not hang the next start for good.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // LOCK_NB returns at once instead of waiting, which is what makes the deadline possible.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // The message is built before close, which may change errno.
            problem_ = path + ": " + Reason(errno);
            ::close(fd);
            return;
        }
        // Tested after an attempt, so a timeout of 0 still tries once.
        if (std::chrono::steady_clock::now() >= deadline) {
            problem_ = path + " stayed locked";
            ::close(fd);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Set only once the lock is held; the failing paths above close the descriptor themselves, so
    // the destructor has nothing to release for them.
    fd_ = fd;
}

// The file stays on disk: were it unlinked, one process could hold the old file while another
// creates and locks a new one under the same name.
TInstanceLock::~TInstanceLock() {
    if (fd_ >= 0) ::close(fd_); // closing the last descriptor releases the flock
}

} // namespace quillet
