// Opening geometry of the main window, and the cascade of the windows open at the same time.
#include "app/window_geometry.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

namespace quillet {
namespace {

// A frame and title bar the window manager adds around the window area.
constexpr int kFrameAllowance = 40;
// Wide enough for the whole tool bar with both boxes at their stored widths, where the screen
// allows.
constexpr int kMinimumWidth = 720;
constexpr int kMinimumHeight = 400;

std::set<int>& TakenHere() {
    static std::set<int> taken;
    return taken;
}

// Holds an exclusive lock on the list file while it is read and rewritten.
class TListLock {
public:
    explicit TListLock(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~TListLock() {
        if (fd_ < 0) return;
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    TListLock(const TListLock&) = delete;
    TListLock& operator=(const TListLock&) = delete;
    [[nodiscard]] bool Held() const { return fd_ >= 0; }

private:
    int fd_;
};

using TEntries = std::vector<std::pair<long, int>>; // process id, index

// The entries of processes that still run; a malformed line is dropped.
TEntries ReadLive(const std::string& path) {
    TEntries entries;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        long pid = 0;
        int index = 0;
        if (!(fields >> pid >> index) || pid <= 0 || index < 0) continue;
        if (pid != long(::getpid()) && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) continue;
        entries.emplace_back(pid, index);
    }
    return entries;
}

void Write(const std::string& path, const TEntries& entries) {
    std::ofstream out(path, std::ios::trunc);
    for (const auto& [pid, index] : entries)
        out << pid << ' ' << index << '\n';
}

} // namespace

QRect OpeningGeometry(const QRect& available, int index) {
    const QRect room = available.adjusted(0, kFrameAllowance / 2, 0, -kFrameAllowance / 2);
    const int width = std::min(std::max(room.width() * 6 / 10, kMinimumWidth), room.width());
    const int height = std::min(std::max(room.height() * 6 / 10, kMinimumHeight), room.height());
    // Steps that would leave the screen start over from the centre.
    const int freeX = room.width() - width, freeY = room.height() - height;
    const int stepsFit = std::max(1, std::min(freeX / 2, freeY / 2) / kCascadeStep + 1);
    const int step = (index % stepsFit) * kCascadeStep;
    const int left = room.left() + std::min(freeX / 2 + step, freeX);
    const int top = room.top() + std::min(freeY / 2 + step, freeY);
    return {left, top, width, height};
}

TCascadeSlot::TCascadeSlot(const std::string& folder) {
    std::string dir = folder;
    if (dir.empty())
        dir = QDir::toNativeSeparators(
                  QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
                  .toStdString();
    if (!dir.empty()) listPath_ = dir + "/quillet-windows";
    std::set<int> taken = TakenHere();
    TEntries entries;
    std::unique_ptr<TListLock> lock;
    if (!listPath_.empty()) {
        lock = std::make_unique<TListLock>(listPath_);
        if (lock->Held()) {
            entries = ReadLive(listPath_);
            for (const auto& entry : entries)
                taken.insert(entry.second);
        } else {
            listPath_.clear(); // no list: the windows of this process still cascade
        }
    }
    while (taken.count(index_))
        ++index_;
    TakenHere().insert(index_);
    if (!listPath_.empty()) {
        entries.emplace_back(long(::getpid()), index_);
        Write(listPath_, entries);
    }
}

TCascadeSlot::~TCascadeSlot() {
    TakenHere().erase(index_);
    if (listPath_.empty()) return;
    const TListLock lock(listPath_);
    if (!lock.Held()) return;
    TEntries entries = ReadLive(listPath_);
    const auto mine =
        std::find(entries.begin(), entries.end(), std::make_pair(long(::getpid()), index_));
    if (mine != entries.end()) entries.erase(mine);
    Write(listPath_, entries);
}

} // namespace quillet
