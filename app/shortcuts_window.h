// Help > Keyboard Shortcuts: every key of the editor's key table, the menus' keys and the mouse
// chords, so keys such as Ctrl+Y (delete the line) can be found.
#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class QLineEdit;
class QMenuBar;
class QTreeWidget;

namespace quillet {

class TSynEditKeyStrokes;

class TShortcutsWindow final : public QDialog {
    Q_OBJECT

public:
    // Lists `keys` and the shortcuts of the entries of `menus` as they are now.
    TShortcutsWindow(const TSynEditKeyStrokes& keys, const QMenuBar& menus,
                     QWidget* parent = nullptr);

    QLineEdit* Filter = nullptr;
    QTreeWidget* Table = nullptr; // columns: action, keys, command name

private:
    void ApplyFilter(const QString& text);
};

// A command's name as a reader says it: "ecSelWordLeft" is "Select word left".
[[nodiscard]] QString ReadableCommandName(const QString& commandName);

} // namespace quillet
