// The status bar's fields for the file's encoding, byte order mark and line ending, and the
// menus that reopen in, save as and convert to another.
#pragma once

#include <QObject>

#include <functional>
#include <string>

#include "text/SynEditTextBuffer.h"

class QMainWindow;
class QMenu;
class QToolButton;

namespace quillet {

class TSynEditLines;

class TFileFormatStatus final : public QObject {
    Q_OBJECT

public:
    struct TCommands {
        std::function<void(const std::string& encoding)> reopenAs;
        std::function<void(const std::string& encoding, bool bom)> saveAs;
        std::function<void(TSynLineEnding ending)> convert;
    };

    // Adds the fields to the window's status bar, at its right end.
    TFileFormatStatus(QMainWindow& window, TCommands commands);

    // Shows what `lines` and `store` hold now. The line endings are counted again only when
    // `endingsMayDiffer` or the line count changed since the last count (each line's ending is
    // read: a large text is not counted on every key).
    void Show(const TSynEditLines& lines, const TSynEditStringList& store,
              bool endingsMayDiffer = true);

    // The same choices the fields offer, for the window's menus.
    [[nodiscard]] QMenu* ReopenMenu() const { return reopenMenu_; }
    [[nodiscard]] QMenu* SaveAsMenu() const { return saveAsMenu_; }
    [[nodiscard]] QMenu* LineEndingMenu() const { return endingMenu_; }

    // What the fields show, as text.
    [[nodiscard]] static QString EncodingText(const TSynEditLines& lines);
    [[nodiscard]] static QString LineEndingText(const TSynEditStringList& store);
    [[nodiscard]] static QString LineEndingName(TSynLineEnding ending);

    QToolButton* EncodingField = nullptr;
    QToolButton* BomField = nullptr;
    QToolButton* LineEndingField = nullptr;

private:
    TCommands commands_;
    int countedLines_ = -1;
    QMenu* reopenMenu_ = nullptr;
    QMenu* saveAsMenu_ = nullptr;
    QMenu* endingMenu_ = nullptr;
};

} // namespace quillet
