// The open file's watch: inotify events and identity checks.
#include "app/file_watch.h"

#include <QFile>
#include <QFileSystemWatcher>

#include <sys/stat.h>

namespace quillet {

TSynPathIdentity ReadPathIdentity(const std::string& path) {
    TSynPathIdentity id;
    if (path.empty()) return id;
    struct stat st {};
    id.isLink = ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    id.file = ReadFileIdentity(path, false);
    return id;
}

TFileWatch::TFileWatch(std::function<void()> changed, QObject* parent)
    : QObject(parent), changed_(std::move(changed)), watcher_(new QFileSystemWatcher(this)) {
    // A save by rename, or a replacement, ends the watch on the old file: watch the folder too.
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { CheckNow(); });
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { CheckNow(); });
}

void TFileWatch::Watch(const std::string& path) {
    path_ = path;
    known_ = ReadPathIdentity(path);
    reported_ = false;
    Rewatch();
}

void TFileWatch::Acknowledge() {
    known_ = ReadPathIdentity(path_);
    reported_ = false;
    Rewatch();
}

bool TFileWatch::Unchanged() const {
    return path_.empty() || ReadPathIdentity(path_).Same(known_);
}

void TFileWatch::CheckNow() {
    Rewatch();
    if (reported_ || Unchanged()) return;
    reported_ = true;
    changed_();
}

void TFileWatch::Rewatch() {
    const QStringList files = watcher_->files(), dirs = watcher_->directories();
    const QString file = QFile::decodeName(QByteArray::fromStdString(path_));
    if (path_.empty()) {
        if (!files.isEmpty()) watcher_->removePaths(files);
        if (!dirs.isEmpty()) watcher_->removePaths(dirs);
        return;
    }
    const std::size_t slash = path_.find_last_of('/');
    const QString dir = QFile::decodeName(QByteArray::fromStdString(
        slash == std::string::npos ? std::string(".") : path_.substr(0, slash ? slash : 1)));
    for (const QString& f : files)
        if (f != file) watcher_->removePath(f);
    for (const QString& d : dirs)
        if (d != dir) watcher_->removePath(d);
    // Adding fails quietly for a path that is gone; the folder's watch sees it come back.
    if (!watcher_->files().contains(file)) watcher_->addPath(file);
    if (!watcher_->directories().contains(dir)) watcher_->addPath(dir);
}

} // namespace quillet
