// Unnamed and named temporary files of a save, and the removal of those interrupted saves left.
#include "text/SynEditTempFile.h"

#include "platform/log.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet {

namespace {

constexpr char kNameChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLength = 8;
constexpr const char* kSuffix = ".tmp";
constexpr int kAttempts = 100;

std::atomic<bool> unnamedRefused{false};
// Set once linking an unnamed file failed for a reason a retry would not cure (no /proc and no
// right to link by descriptor): later saves of this run use named temporaries at once.
std::atomic<bool> unnamedUnlinkable{false};

std::string DirName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The part of a temporary's name before its random characters: "." and the target's name, cut so
// that the whole stays within the usual 255-byte limit of a name.
std::string NamePrefix(const std::string& target) {
    return "." + BaseName(target).substr(0, 200) + ".";
}

std::string RandomChars() {
    static std::mutex mutex;
    static std::mt19937_64 random(std::random_device{}() ^ std::uint64_t(::getpid()));
    const std::lock_guard<std::mutex> lock(mutex);
    std::string out;
    for (std::size_t i = 0; i < kRandomLength; ++i)
        out += kNameChars[random() % (sizeof(kNameChars) - 1)];
    return out;
}

bool IsTempNameOf(const std::string& name, const std::string& prefix) {
    const std::size_t suffixLength = std::strlen(kSuffix);
    if (name.size() != prefix.size() + kRandomLength + suffixLength) return false;
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    if (name.compare(name.size() - suffixLength, suffixLength, kSuffix) != 0) return false;
    for (std::size_t i = prefix.size(); i < prefix.size() + kRandomLength; ++i)
        if (!std::strchr(kNameChars, name[i]) || name[i] == '\0') return false;
    return true;
}

// A save holds its temporary locked from creation to the end, so that a save of the same file in
// another process never removes it as a leftover. Where the file system has no locks the save goes
// on without one; the removal then leaves every temporary alone (it cannot lock them either).
void LockForTheSave(int fd) {
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

void TSynEditTempFile::SetUnnamedRefused(bool refused) {
    unnamedRefused = refused;
}

TSynEditTempFile::~TSynEditTempFile() {
    Discard();
}

void TSynEditTempFile::Discard() {
    if (!name_.empty()) ::unlink(name_.c_str());
    name_.clear();
    file_ = TSynFileHandle();
}

int TSynEditTempFile::Create(const std::string& target, mode_t mode) {
    Discard();
    const std::string dir = DirName(target);
    stem_ = dir + "/" + NamePrefix(target);
    RemoveStaleTempFiles(target);
    if (!unnamedRefused && !unnamedUnlinkable) {
        const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0) {
            file_ = TSynFileHandle(fd);
            // Linking goes through /proc/self/fd; where that is missing, a named file is safer
            // than finding out after the whole text was written.
            const std::string path = "/proc/self/fd/" + std::to_string(fd);
            if (::access(path.c_str(), F_OK) == 0) {
                LockForTheSave(fd);
                return 0;
            }
            file_ = TSynFileHandle();
        } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            // Refusals of the folder itself (no right to write, no space) are the named file's
            // too; it reports them with the usual reasons.
            DebugLog("TSynEditTempFile: no unnamed file in " + dir + ": " + std::strerror(errno));
        }
    }
    return CreateNamed(mode);
}

int TSynEditTempFile::CreateNamed(mode_t mode) {
    int error = EEXIST;
    for (int attempt = 0; attempt < kAttempts && error == EEXIST; ++attempt) {
        std::string name = stem_ + RandomChars() + kSuffix;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            error = errno;
            continue;
        }
        TSynFileHandle file(fd);
        LockForTheSave(fd);
        // A removal of leftovers in another process may have taken the name between the
        // creation and the lock; then the file is no longer ours to rename.
        struct stat mine {
        }, named{};
        if (::fstat(fd, &mine) == 0 && ::lstat(name.c_str(), &named) == 0 &&
            SameFile(mine, named)) {
            file_ = std::move(file);
            name_ = std::move(name);
            return 0;
        }
        error = EEXIST;
    }
    return error;
}

int TSynEditTempFile::DuplicateFd(TSynFileHandle& out) const {
    const int fd = ::fcntl(file_.Fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return errno;
    out = TSynFileHandle(fd);
    return 0;
}

int TSynEditTempFile::LinkUnnamed() {
    const std::string path = "/proc/self/fd/" + std::to_string(file_.Fd());
    int error = EEXIST;
    for (int attempt = 0; attempt < kAttempts && error == EEXIST; ++attempt) {
        std::string name = stem_ + RandomChars() + kSuffix;
        if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            name_ = std::move(name);
            return 0;
        }
        error = errno;
        if (error == EEXIST) continue;
        // Linking by the descriptor itself needs a privilege most users lack.
        if (::linkat(file_.Fd(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
            name_ = std::move(name);
            return 0;
        }
        if (errno == EEXIST) error = EEXIST;
    }
    if (error == ENOENT || error == EPERM) unnamedUnlinkable = true;
    return error;
}

int TSynEditTempFile::Replace(const std::string& target) {
    // An unnamed file can only be given a name that is free; the rename then replaces the target
    // in one step, as for a named temporary. The name exists only between these two calls.
    if (name_.empty())
        if (const int error = LinkUnnamed(); error != 0) return error;
    if (::rename(name_.c_str(), target.c_str()) != 0) return errno;
    name_.clear();
    file_ = TSynFileHandle();
    return 0;
}

int RemoveStaleTempFiles(const std::string& target) {
    const std::string dir = DirName(target);
    const std::string prefix = NamePrefix(target);
    const std::unique_ptr<DIR, DirCloser> folder(::opendir(dir.c_str()));
    if (!folder) return 0;
    const int dirFd = ::dirfd(folder.get());
    const uid_t user = ::geteuid();
    int removed = 0;
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string name = entry->d_name;
        if (!IsTempNameOf(name, prefix)) continue;
        // Only regular files are opened: opening a device can have effects of its own.
        struct stat named {};
        if (::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(named.st_mode) || named.st_uid != user)
            continue;
        constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        TSynFileHandle file(::openat(dirFd, name.c_str(), O_RDONLY | kFlags));
        if (!file.IsOpen() && errno == EACCES)
            file = TSynFileHandle(::openat(dirFd, name.c_str(), O_WRONLY | kFlags));
        if (!file.IsOpen()) continue;
        struct stat status {};
        if (::fstat(file.Fd(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != user ||
            status.st_nlink != 1)
            continue;
        // A save in progress holds its temporary locked; a killed one no longer does.
        if (::flock(file.Fd(), LOCK_EX | LOCK_NB) != 0) continue;
        if (::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !SameFile(status, named))
            continue;
        if (::unlinkat(dirFd, name.c_str(), 0) == 0) {
            ++removed;
            DebugLog("RemoveStaleTempFiles: removed " + dir + "/" + name +
                     ", left by an interrupted save");
        }
    }
    return removed;
}

} // namespace quillet
