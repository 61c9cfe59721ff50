// The status bar's fields follow the editor control through its status changes, one update per
// batch of changes, so typing does not wait for them.
#include "app/status_bar.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenu>
#include <QPropertyAnimation>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <string_view>

#include "editor/SynEdit.h"
#include "highlight/SynEditHighlighter.h"

namespace quillet {
namespace {

// Changes are gathered for this long before the fields show them: at most this many updates a
// second while keys repeat, none of them on the key's own way to the screen, and too short a
// wait to be seen.
constexpr int kRefreshDelayMs = 30;
// A message stays 3000 ms at full strength and then fades for 800 ms, unless SetMessageDurations
// says otherwise.
constexpr int kMessageHoldMs = 3000;
constexpr int kMessageFadeMs = 800;
// Beyond these a selection's characters are not counted (its lines still are): counting must
// stay far below what a key press may cost.
constexpr long long kMostBytesCounted = 16LL << 20;
constexpr int kMostLinesCopied = 20000;

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx): "é" is the bytes C3 A9, of
// which only C3 counts, so it gives 1. A combining mark is a code point of its own and counts
// separately.
long long CodePoints(std::string_view bytes) {
    long long n = 0;
    for (const char c : bytes)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Characters of the selection, line breaks counting one each; -1 when it is too large to count.
long long SelectedCharacters(TSynEdit& edit) {
    const TPoint begin = edit.BlockBegin();
    const TPoint end = edit.BlockEnd();
    // In the other modes the selection need not be all the text between the two points, so SelText
    // decides what is in it. That builds a copy, hence the limit on lines before it.
    if (edit.SelectionMode() != smNormal) {
        if (end.y - begin.y >= kMostLinesCopied) return -1;
        return CodePoints(edit.SelText());
    }
    // A normal selection is read line by line through views, without building its text as one
    // string.
    TSynEditStrings& text = edit.TextView();
    long long characters = end.y - begin.y; // the line breaks
    long long scanned = 0;
    for (int y = begin.y; y <= end.y; ++y) {
        std::string_view line = text.LineBytes(y - 1);
        // Columns start at 1 and are used as byte offsets, the end column being exclusive: from 4
        // to 7 on one line takes offsets 3 to 5, three bytes. A column past the end is cut to the
        // line's length, so on a line of 5 bytes column 10 gives offset 5 and adds nothing.
        const std::size_t from =
            y == begin.y ? std::min<std::size_t>(std::size_t(std::max(begin.x - 1, 0)), line.size())
                         : 0;
        const std::size_t to =
            y == end.y ? std::min<std::size_t>(std::size_t(std::max(end.x - 1, 0)), line.size())
                       : line.size();
        if (to <= from) continue;
        line = line.substr(from, to - from);
        scanned += static_cast<long long>(line.size());
        // Tested before the line is counted, so one huge line is given up without being walked
        // through.
        if (scanned > kMostBytesCounted) return -1;
        characters += CodePoints(line);
    }
    return characters;
}

} // namespace

QString SelectionSizeText(long long characters, int lines) {
    const QString lineText =
        lines == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(lines);
    if (characters < 0) return lineText;
    const QString charText =
        characters == 1 ? QStringLiteral("1 char") : QStringLiteral("%1 chars").arg(characters);
    return charText + QStringLiteral(", ") + lineText;
}

// Being a child of `bar`, this object is deleted along with it. All fields must exist before the
// first Refresh at the end, which writes to each of them without a null check.
TQuilletStatusBar::TQuilletStatusBar(QStatusBar& bar, TSynEdit& edit)
    : QObject(&bar), bar_(bar), edit_(&edit) {
    bar_.setObjectName(QStringLiteral("StatusBar1"));
    bar_.setSizeGripEnabled(true);

    message_ = new QLabel(&bar_);
    message_->setObjectName(QStringLiteral("StatusMessage"));
    messageOpacity_ = new QGraphicsOpacityEffect(message_);
    messageOpacity_->setOpacity(1.0);
    message_->setGraphicsEffect(messageOpacity_);
    bar_.addWidget(message_, 1);
    messageHold_ = new QTimer(this);
    messageHold_->setSingleShot(true);
    messageHold_->setInterval(kMessageHoldMs);
    messageFade_ = new QPropertyAnimation(messageOpacity_, "opacity", this);
    messageFade_->setDuration(kMessageFadeMs);
    messageFade_->setStartValue(1.0);
    messageFade_->setEndValue(0.0);
    connect(messageHold_, &QTimer::timeout, messageFade_, [this] { messageFade_->start(); });
    // The animation reports finished only when it runs to its end, not when ShowMessage stops it,
    // so a new message is not cleared by the fade it interrupts. The label is made opaque again
    // once it is empty.
    connect(messageFade_, &QPropertyAnimation::finished, message_, [this] {
        message_->clear();
        messageOpacity_->setOpacity(1.0);
    });

    auto field = [this](const char* name, const QString& toolTip) {
        auto* label = new QLabel(&bar_);
        label->setObjectName(QLatin1String(name));
        label->setToolTip(toolTip);
        label->setContentsMargins(6, 0, 6, 0);
        bar_.addPermanentWidget(label);
        return label;
    };
    Position = field("StatusPosition",
                     QStringLiteral("Line and column of the caret (columns in screen cells)"));
    Selection = field("StatusSelection", QStringLiteral("Size of the selection"));
    Mode = field("StatusMode",
                 QStringLiteral("INS: typing inserts; OVR: typing replaces (Insert toggles)"));

    Language = new QToolButton(&bar_);
    Language->setObjectName(QStringLiteral("StatusLanguage"));
    Language->setToolTip(QStringLiteral("Language of the highlighting; click to choose another"));
    Language->setAutoRaise(true);
    // A click here leaves the keyboard focus where it was.
    Language->setFocusPolicy(Qt::NoFocus);
    Language->setPopupMode(QToolButton::InstantPopup);
    LanguageMenu = new QMenu(Language);
    LanguageMenu->setObjectName(QStringLiteral("StatusLanguageMenu"));
    Language->setMenu(LanguageMenu);
    bar_.addPermanentWidget(Language);

    Tabs = field("StatusTabs", QStringLiteral("What the Tab key inserts"));
    // Fields of a fixed size take new text without laying the bar out again, which would cost
    // more than the key press itself.
    const QFontMetrics metrics(Position->font());
    // The 12 extra pixels are the left and right margins of 6 that `field` sets. Selection and
    // Language are not fixed, as their texts vary too much in length or are hidden.
    const auto fix = [&metrics](QLabel* label, const QString& widest) {
        label->setFixedSize(metrics.horizontalAdvance(widest) + 12, metrics.height() + 2);
    };
    fix(Position, QStringLiteral("Ln 9999999, Col 99999"));
    fix(Mode, QStringLiteral("OVR"));
    fix(Tabs, QStringLiteral("Tab width: 99"));

    refresh_ = new QTimer(this);
    refresh_->setSingleShot(true);
    refresh_->setInterval(kRefreshDelayMs);
    connect(refresh_, &QTimer::timeout, this, &TQuilletStatusBar::Refresh);
    SetFollowing(true);
    Refresh();
}

// The control's handler captures `this`, so it must be removed while the control still exists.
TQuilletStatusBar::~TQuilletStatusBar() {
    SetFollowing(false);
}

// The handler is taken off the old control before `edit_` changes, because SetFollowing works on
// whatever `edit_` points to. Following that was off stays off, but the fields still show the new
// control once.
void TQuilletStatusBar::SetEdit(TSynEdit& edit) {
    if (&edit == edit_) return;
    const bool following = following_;
    SetFollowing(false);
    edit_ = &edit;
    SetFollowing(following);
    Refresh();
}

// The early return keeps it to one registration. Changes of highlighter or tab width are not among
// the kinds asked for, so they appear with the next refresh.
void TQuilletStatusBar::SetFollowing(bool on) {
    if (on == following_) return;
    following_ = on;
    if (on)
        edit_->StatusChangeHandlers().Add(this, {scCaretX, scCaretY, scInsertMode, scSelection},
                                          [this](TSynStatusChanges) { ScheduleRefresh(); });
    else
        edit_->StatusChangeHandlers().Remove(this);
}

// Menu entry i belongs to `languages_[i]`; Refresh relies on this order to set the check marks.
void TQuilletStatusBar::SetLanguages(std::vector<TLanguage> languages,
                                     std::function<void(const QString&)> choose) {
    choose_ = std::move(choose);
    languages_ = std::move(languages);
    LanguageMenu->clear();
    for (std::size_t i = 0; i < languages_.size(); ++i) {
        // Qt shows what follows the tab in the menu's shortcut column.
        QAction* action = LanguageMenu->addAction(languages_[i].title + QStringLiteral("\t") +
                                                  languages_[i].extension);
        action->setCheckable(true);
        // A click toggles the checkable entry by itself, even that of the current language. The
        // Refresh afterwards sets the marks back to the highlighter really in use.
        connect(action, &QAction::triggered, this, [this, extension = languages_[i].extension] {
            if (choose_) choose_(extension);
            Refresh();
        });
    }
    Refresh();
}

// A running fade is stopped first, or it would go on lowering the opacity of the new text.
// Starting the hold timer again gives each message its full time.
void TQuilletStatusBar::ShowMessage(const QString& text) {
    messageFade_->stop();
    messageOpacity_->setOpacity(1.0);
    message_->setText(text);
    messageHold_->start();
}

void TQuilletStatusBar::SetMessageDurations(int holdMs, int fadeMs) {
    messageHold_->setInterval(holdMs);
    messageFade_->setDuration(fadeMs);
}

QString TQuilletStatusBar::Message() const {
    return message_->text();
}

void TQuilletStatusBar::ScheduleRefresh() {
    // A pending timer is not restarted, or repeating keys would put the update off for as long as
    // they last. Changes at 0, 10 and 20 ms share the update due at 30 ms.
    if (!refresh_->isActive()) refresh_->start();
}

bool TQuilletStatusBar::RefreshPending() const {
    return refresh_->isActive();
}

void TQuilletStatusBar::Refresh() {
    // This update covers any that was still waiting.
    refresh_->stop();
    const TPoint caret = edit_->CaretXY();
    Position->setText(QStringLiteral("Ln %1, Col %2").arg(caret.y).arg(caret.x));
    if (edit_->SelAvail()) {
        const int lines = edit_->BlockEnd().y - edit_->BlockBegin().y + 1;
        Selection->setText(SelectionSizeText(SelectedCharacters(*edit_), lines));
        Selection->show();
    } else {
        Selection->clear();
        Selection->hide();
    }
    Mode->setText(edit_->InsertMode() ? QStringLiteral("INS") : QStringLiteral("OVR"));
    const TSynCustomHighlighter* highlighter = edit_->Highlighter();
    QString language = highlighter ? QString::fromStdString(highlighter->LanguageTitle())
                                   : QStringLiteral("Plain text");
    const QList<QAction*> entries = LanguageMenu->actions();
    for (std::size_t i = 0; i < languages_.size() && i < std::size_t(entries.size()); ++i) {
        // Entries are matched by the highlighter object, not by its title. The null test keeps an
        // entry without a highlighter from being checked for plain text.
        const bool current = highlighter && languages_[i].highlighter == highlighter;
        if (current) language = languages_[i].title;
        entries[qsizetype(i)]->setChecked(current);
    }
    // This button has no fixed size, so it is given a text only when that differs, which spares a
    // new layout.
    if (Language->text() != language) Language->setText(language);
    Tabs->setText(edit_->Options().Contains(eoTabsToSpaces)
                      ? QStringLiteral("Spaces: %1").arg(edit_->TabWidth())
                      : QStringLiteral("Tab width: %1").arg(edit_->TabWidth()));
}

} // namespace quillet
