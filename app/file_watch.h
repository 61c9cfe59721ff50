// Watches the open file for changes made by other programs: inotify through QFileSystemWatcher,
// and a check of the file's identity whenever the window asks (focus, before a save).
#pragma once

#include <QObject>

#include <functional>
#include <string>

#include "text/SynEditJournal.h"

class QFileSystemWatcher;

namespace quillet {

// What a path leads to: the file's identity, and whether the name itself is a symbolic link.
struct TSynPathIdentity {
    TSynFileIdentity file;
    bool isLink = false;
    [[nodiscard]] bool Same(const TSynPathIdentity& other) const {
        return isLink == other.isLink && file.SameStat(other.file);
    }
};

[[nodiscard]] TSynPathIdentity ReadPathIdentity(const std::string& path);

class TFileWatch final : public QObject {
    Q_OBJECT
public:
    // `changed` is called once for each change seen, until the next Watch or Acknowledge.
    explicit TFileWatch(std::function<void()> changed, QObject* parent = nullptr);

    // The window's text is `path` as it is now (just read or written); empty: no file.
    void Watch(const std::string& path);
    // The user has seen the change and keeps the text: the file as it is now is the one known.
    void Acknowledge();
    // Whether the path still leads to the file last read or written (always true without one).
    [[nodiscard]] bool Unchanged() const;
    // Compares now; reports a change not reported yet.
    void CheckNow();
    [[nodiscard]] const std::string& Path() const { return path_; }

private:
    void Rewatch();

    std::function<void()> changed_;
    QFileSystemWatcher* watcher_;
    std::string path_;
    TSynPathIdentity known_;
    bool reported_ = false;
};

} // namespace quillet
