// Where the hand-over socket of the running window lives, and the checks that keep it the user's
// own: a private folder, a socket file of the user's, the peer's credentials, a lock for the
// moment a process decides whether to serve.
#pragma once

#include <string>
#include <string_view>

#include <sys/types.h>

namespace quillet {

// True when `path` is a directory itself (not a symbolic link) owned by `uid` that nobody
// else may enter, read or write (no group or other permission bits).
[[nodiscard]] bool CheckPrivateFolder(const std::string& path, uid_t uid, std::string* problem);

// The folder for the socket: "quillet" in $XDG_RUNTIME_DIR when that is an absolute directory
// of the user's own that others cannot write, else "/tmp/quillet-UID". Made with mode 0700
// when missing, then checked with CheckPrivateFolder; empty (with the reason) when the check
// fails, since a folder someone else holds could hide a socket of theirs.
[[nodiscard]] std::string InstanceFolder(std::string* problem);
// The same below `runtimeDir` (empty: none) and `tmpDir`, for tests.
[[nodiscard]] std::string InstanceFolderIn(const std::string& runtimeDir, const std::string& tmpDir,
                                           uid_t uid, std::string* problem);

// The socket's file name: one per display, so that a window on another X display (or a
// Wayland one) is never handed files typed on this one. `display` is $DISPLAY or
// $WAYLAND_DISPLAY; bytes other than letters, digits, ".", "-" and "_" become "_".
[[nodiscard]] std::string InstanceSocketName(std::string_view display);

enum class TSocketFileState {
    Missing, // nothing there
    Own,     // a socket owned by the user, readable and writable by nobody else
    Foreign, // anything else: never talked to, never removed
};
[[nodiscard]] TSocketFileState CheckSocketFile(const std::string& path, uid_t uid,
                                               std::string* problem);

// The user id of the process at the other end of the connected Unix socket `fd` (as it was when
// that process connected or listened); false when the system does not say.
[[nodiscard]] bool PeerUid(int fd, uid_t* uid);

// An exclusive lock (flock) on `path`, made 0600 when missing, held while a process looks for a
// running window and, finding none, starts listening; so two processes started together never
// both serve, nor remove each other's socket. Released when the object goes.
class TInstanceLock {
public:
    // Tries until `timeoutMs` has passed; Held() says whether it got the lock.
    TInstanceLock(const std::string& path, int timeoutMs);
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;
    [[nodiscard]] bool Held() const { return fd_ >= 0; }
    [[nodiscard]] const std::string& Problem() const { return problem_; }

private:
    int fd_ = -1;
    std::string problem_;
};

} // namespace quillet
