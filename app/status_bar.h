// The main window's status bar: where the caret is, what is selected, the typing mode, the
// language, the tab setting, and short messages that fade.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QGraphicsOpacityEffect;
class QLabel;
class QMenu;
class QPropertyAnimation;
class QStatusBar;
class QTimer;
class QToolButton;

namespace quillet {

class TSynCustomHighlighter;
class TSynEdit;

class TQuilletStatusBar final : public QObject {
    Q_OBJECT

public:
    // A language the language field offers: its name, the extension that selects it and the
    // highlighter that extension attaches.
    struct TLanguage {
        QString title;
        QString extension;
        const TSynCustomHighlighter* highlighter = nullptr;
    };

    // Puts the fields into `bar`, at the right as permanent fields; `edit` must outlive this.
    TQuilletStatusBar(QStatusBar& bar, TSynEdit& edit);
    ~TQuilletStatusBar() override;

    // The languages the language field offers, and what choosing one does.
    void SetLanguages(std::vector<TLanguage> languages,
                      std::function<void(const QString& extension)> choose);

    // Shows `text` at the left for a few seconds; then it fades out.
    void ShowMessage(const QString& text);
    // How long a message stays, then how long it fades, in milliseconds.
    void SetMessageDurations(int holdMs, int fadeMs);
    // The message shown now; empty once it has faded.
    [[nodiscard]] QString Message() const;

    // Brings the fields up to date shortly (the changes of many keys, one update).
    void ScheduleRefresh();
    // Whether changes wait to be shown.
    [[nodiscard]] bool RefreshPending() const;
    // Brings the fields up to date now.
    void Refresh();
    // Off, the fields no longer follow the control (for comparisons with and without them).
    void SetFollowing(bool on);
    // Shows and follows `edit` from now on (the window's current document).
    void SetEdit(TSynEdit& edit);

    // The fields, left to right.
    QLabel* Position = nullptr;  // "Ln 12, Col 5"
    QLabel* Selection = nullptr; // "3 chars, 1 line", empty without a selection
    QLabel* Mode = nullptr;      // "INS" or "OVR"
    QToolButton* Language = nullptr;
    QLabel* Tabs = nullptr; // "Tab width: 8" or "Spaces: 4"
    QMenu* LanguageMenu = nullptr;

private:
    QStatusBar& bar_;
    TSynEdit* edit_;
    QTimer* refresh_ = nullptr;
    QLabel* message_ = nullptr;
    QGraphicsOpacityEffect* messageOpacity_ = nullptr;
    QTimer* messageHold_ = nullptr;
    QPropertyAnimation* messageFade_ = nullptr;
    std::function<void(const QString&)> choose_;
    std::vector<TLanguage> languages_;
    bool following_ = false;
};

// "N chars, M lines" for a selection of `characters` characters over `lines` lines; a
// selection too large to count (`characters` < 0) shows its lines only.
[[nodiscard]] QString SelectionSizeText(long long characters, int lines);

} // namespace quillet
