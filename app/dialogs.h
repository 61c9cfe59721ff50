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

// The answers to the question asked before unsaved changes would be lost.
enum class TSaveChangesAnswer { Save, DontSave, Cancel };

class TQuilletDialogs {
public:
    virtual ~TQuilletDialogs() = default;
    // A confirmation with OK and Cancel: true only for OK.
    [[nodiscard]] virtual bool Confirm(const std::string& question) = 0;
    // Save / Don't Save / Cancel before unsaved changes would be lost. A dialogs object that only
    // knows OK and Cancel lets OK discard.
    [[nodiscard]] virtual TSaveChangesAnswer AskSaveChanges(const std::string& question) {
        return Confirm(question) ? TSaveChangesAnswer::DontSave : TSaveChangesAnswer::Cancel;
    }
    // One question for the unsaved changes of several documents: Save (all of them) / Don't
    // Save / Cancel. Without a dialog of its own, the plain question asks it.
    [[nodiscard]] virtual TSaveChangesAnswer AskSaveAllChanges(const std::string& question) {
        return AskSaveChanges(question);
    }
    // The path the user chose, or nothing when the dialog was cancelled.
    [[nodiscard]] virtual std::optional<std::string> OpenFileName() = 0;
    [[nodiscard]] virtual std::optional<std::string> SaveFileName() = 0;
    // The save dialog opened in the folder of `currentFile` with its name filled in (empty: a
    // text never saved); it asks before a chosen file that exists is replaced.
    [[nodiscard]] virtual std::optional<std::string>
    SaveFileNameFor(const std::string& currentFile) {
        (void)currentFile;
        return SaveFileName();
    }
    virtual void ShowError(const std::string& message) = 0;
    // Progress for the load of `fileName`; none shows nothing.
    [[nodiscard]] virtual std::unique_ptr<TLoadProgress>
    StartLoadProgress(const std::string& fileName) {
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
    [[nodiscard]] TSaveChangesAnswer AskSaveChanges(const std::string& question) override;
    [[nodiscard]] TSaveChangesAnswer AskSaveAllChanges(const std::string& question) override;
    [[nodiscard]] std::optional<std::string> OpenFileName() override;
    [[nodiscard]] std::optional<std::string> SaveFileName() override;
    [[nodiscard]] std::optional<std::string>
    SaveFileNameFor(const std::string& currentFile) override;
    void ShowError(const std::string& message) override;
    // A progress dialog with Cancel, shown once a load has taken half a second.
    [[nodiscard]] std::unique_ptr<TLoadProgress>
    StartLoadProgress(const std::string& fileName) override;

private:
    QWidget* parent_;
};

} // namespace quillet
