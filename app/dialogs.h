// The questions, file dialogs and error reports of the file commands, behind one small interface
// so tests can answer them; the window uses the Qt ones.
#pragma once

#include <optional>
#include <string>

class QWidget;

namespace quillet {

class TQuilletDialogs {
public:
    virtual ~TQuilletDialogs() = default;
    // A confirmation with OK and Cancel: true only for OK.
    [[nodiscard]] virtual bool Confirm(const std::string& question) = 0;
    // The path the user chose, or nothing when the dialog was cancelled.
    [[nodiscard]] virtual std::optional<std::string> OpenFileName() = 0;
    [[nodiscard]] virtual std::optional<std::string> SaveFileName() = 0;
    virtual void ShowError(const std::string& message) = 0;
};

// Modal Qt message boxes and file dialogs over `parent`.
class TQtDialogs final : public TQuilletDialogs {
public:
    explicit TQtDialogs(QWidget* parent) : parent_(parent) {}
    [[nodiscard]] bool Confirm(const std::string& question) override;
    [[nodiscard]] std::optional<std::string> OpenFileName() override;
    [[nodiscard]] std::optional<std::string> SaveFileName() override;
    void ShowError(const std::string& message) override;

private:
    QWidget* parent_;
};

} // namespace quillet
