// The questions, file dialogs and error reports of the file commands, behind one small interface
// so tests can answer them; the window uses the Qt ones.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QString;
class QWidget;

namespace quillet {

// Shows how far a load has come; false from Update means the user cancelled.
class TLoadProgress {
public:
    virtual ~TLoadProgress() = default;
    [[nodiscard]] virtual bool Update(std::int64_t done, std::int64_t total) = 0;
};

class TQuilletDialogs {
public:
    virtual ~TQuilletDialogs() = default;
    // A confirmation with OK and Cancel: true only for OK.
    [[nodiscard]] virtual bool Confirm(const std::string& question) = 0;
    // The path the user chose, or nothing when the dialog was cancelled.
    [[nodiscard]] virtual std::optional<std::string> OpenFileName() = 0;
    [[nodiscard]] virtual std::optional<std::string> SaveFileName() = 0;
    virtual void ShowError(const std::string& message) = 0;
    // Progress for the load of `fileName`; none shows nothing.
    [[nodiscard]] virtual std::unique_ptr<TLoadProgress> StartLoadProgress(const std::string& fileName) {
        (void)fileName;
        return nullptr;
    }
};

// File names are bytes; Qt holds them as text, which cannot carry bytes that are not UTF-8. The
// path a dialog returns is turned back into the bytes that name the file: each component that
// does not exist as encoded is looked up among its directory's entries by its displayed text.
[[nodiscard]] std::string PathFromDisplay(const QString& path);
// The text to show for a file name; bytes that are not UTF-8 show as replacement characters.
[[nodiscard]] QString DisplayPath(const std::string& path);

// Modal Qt message boxes and file dialogs over `parent`.
class TQtDialogs final : public TQuilletDialogs {
public:
    explicit TQtDialogs(QWidget* parent) : parent_(parent) {}
    [[nodiscard]] bool Confirm(const std::string& question) override;
    [[nodiscard]] std::optional<std::string> OpenFileName() override;
    [[nodiscard]] std::optional<std::string> SaveFileName() override;
    void ShowError(const std::string& message) override;
    // A progress dialog with Cancel, shown once a load has taken half a second.
    [[nodiscard]] std::unique_ptr<TLoadProgress> StartLoadProgress(const std::string& fileName) override;

private:
    QWidget* parent_;
};

} // namespace quillet
