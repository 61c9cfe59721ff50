// The find bar: fields and buttons wired to the editor's find session, counting in timer steps.
#include "app/findbar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/SynEdit.h"

namespace quillet {

namespace {

// Lines counted per timer step: a few milliseconds of work, so typing never waits for a count.
constexpr int kCountLinesPerStep = 50000;

// Everything handed to the session goes through here as UTF-8, so one typed character may become
// several bytes: "é" arrives as two.
std::string Bytes(const QString& text) {
    return text.toStdString();
}

// The parent owns the button. An ampersand in the caption makes its Alt+letter shortcut; where an
// arrow type is set afterwards, the arrow is what shows and the caption stays as the button's
// text.
QToolButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setAutoRaise(true);
    // Buttons and options work by click and Alt+letter; the typing stays in the field.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QCheckBox* Option(QWidget* parent, const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// Building the layout on the widget installs it there, so the caller only adds children and never
// deletes it.
QHBoxLayout* Row(QWidget* row) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    return layout;
}

} // namespace

TFindBar::TFindBar(TSynEdit& edit, QWidget& focusOnClose, QWidget* parent)
    : QWidget(parent), edit_(&edit), focusOnClose_(&focusOnClose),
      session_(std::make_unique<TSynEditFindSession>(edit)) {
    setObjectName(QStringLiteral("FindBar"));
    // The rows on the left; the status note and the close button beside them, whichever rows show.
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 4, 0);
    outer->setSpacing(4);
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Spare width is shared three to one between the rows and the status label, which is added
    // below with stretch 1.
    outer->addLayout(rows, 3);

    findRow_ = new QWidget(this);
    QHBoxLayout* find = Row(findRow_);
    findEdit = new QLineEdit(findRow_);
    findEdit->setObjectName(QStringLiteral("findEdit"));
    findEdit->setPlaceholderText(QStringLiteral("Find"));
    findEdit->setClearButtonEnabled(true);
    findEdit->setMinimumWidth(160);
    previousButton = Button(findRow_, "previousButton", QStringLiteral("Previous"));
    previousButton->setArrowType(Qt::UpArrow);
    previousButton->setToolTip(QStringLiteral("Previous match (Shift+F3)"));
    nextButton = Button(findRow_, "nextButton", QStringLiteral("Next"));
    nextButton->setArrowType(Qt::DownArrow);
    nextButton->setToolTip(QStringLiteral("Next match (F3)"));
    caseBox = Option(findRow_, "caseBox", QStringLiteral("&Case"));
    caseBox->setToolTip(QStringLiteral("Match case"));
    wordsBox = Option(findRow_, "wordsBox", QStringLiteral("&Words"));
    wordsBox->setToolTip(QStringLiteral("Whole words only"));
    regexBox = Option(findRow_, "regexBox", QStringLiteral("Rege&x"));
    regexBox->setToolTip(
        QStringLiteral("Regular expression; the replacement takes $1, ${name}, \\n"));
    acrossBox = Option(findRow_, "acrossBox", QStringLiteral("Across &lines"));
    // Starts disabled because the regex box starts unticked; OptionsChanged keeps the two in step
    // from then on.
    acrossBox->setEnabled(false);
    find->addWidget(findEdit, 1);
    // The list type is spelled out because the pointers are of different widget classes, from
    // which a bare braced list could not deduce one element type.
    for (QWidget* w : std::initializer_list<QWidget*>{previousButton, nextButton, caseBox, wordsBox,
                                                      regexBox, acrossBox})
        find->addWidget(w);
    rows->addWidget(findRow_);

    replaceRow_ = new QWidget(this);
    QHBoxLayout* replace = Row(replaceRow_);
    replaceEdit = new QLineEdit(replaceRow_);
    replaceEdit->setObjectName(QStringLiteral("replaceEdit"));
    replaceEdit->setPlaceholderText(QStringLiteral("Replace with"));
    replaceButton = Button(replaceRow_, "replaceButton", QStringLiteral("&Replace"));
    replaceAllButton = Button(replaceRow_, "replaceAllButton", QStringLiteral("Replace &All"));
    replace->addWidget(replaceEdit, 1);
    replace->addWidget(replaceButton);
    replace->addWidget(replaceAllButton);
    replace->addStretch(1);
    rows->addWidget(replaceRow_);

    gotoRow_ = new QWidget(this);
    QHBoxLayout* go = Row(gotoRow_);
    gotoEdit = new QLineEdit(gotoRow_);
    gotoEdit->setObjectName(QStringLiteral("gotoEdit"));
    gotoEdit->setPlaceholderText(QStringLiteral("line or line:column"));
    gotoEdit->setMaximumWidth(160);
    go->addWidget(new QLabel(QStringLiteral("Go to line:"), gotoRow_));
    go->addWidget(gotoEdit);
    go->addStretch(1);
    rows->addWidget(gotoRow_);

    status = new QLabel(this);
    status->setObjectName(QStringLiteral("status"));
    status->setMinimumWidth(110);
    // A narrow window breaks a long note onto a second line rather than cutting off the count.
    status->setWordWrap(true);
    closeButton = Button(this, "closeButton", QStringLiteral("\u00D7"));
    outer->addWidget(status, 1, Qt::AlignTop);
    outer->addWidget(closeButton, 0, Qt::AlignTop);

    // Tab goes from the search field straight to the replacement.
    setTabOrder(findEdit, replaceEdit);
    // The filter sees key presses before the widgets do, so Escape closes the bar from whichever
    // of them has the focus, and Enter can mean something different in each field.
    for (QWidget* w : std::initializer_list<QWidget*>{
             findEdit, replaceEdit, gotoEdit, caseBox, wordsBox, regexBox, acrossBox,
             previousButton, nextButton, replaceButton, replaceAllButton, closeButton})
        w->installEventFilter(this);

    // textEdited fires for the user's typing only, not for setText. The prefill in Open therefore
    // starts no incremental search, and Open has to call TakeFields itself.
    connect(findEdit, &QLineEdit::textEdited, this, [this] { PatternEdited(); });
    for (QCheckBox* box : {caseBox, wordsBox, regexBox, acrossBox})
        connect(box, &QCheckBox::toggled, this, [this] { OptionsChanged(); });
    connect(previousButton, &QToolButton::clicked, this, [this] { FindPrevious(); });
    connect(nextButton, &QToolButton::clicked, this, [this] { FindNext(); });
    connect(replaceButton, &QToolButton::clicked, this, [this] { Replace(); });
    connect(replaceAllButton, &QToolButton::clicked, this, [this] { ReplaceAll(); });
    connect(closeButton, &QToolButton::clicked, this, [this] { Close(); });

    // With an interval of zero the timer fires whenever the event loop has no pending events left,
    // so counting slips in between keystrokes and repaints.
    countTimer_.setInterval(0);
    connect(&countTimer_, &QTimer::timeout, this, [this] { CountStep(); });
    hide();
}

TFindBar::~TFindBar() {
    countTimer_.stop();
}

void TFindBar::Open(bool withReplace) {
    const std::string prefill = session_->TextAtCaret();
    // With no text to take from the caret, the field keeps its last pattern, ready to be used
    // again or typed over.
    if (!prefill.empty()) findEdit->setText(QString::fromStdString(prefill));
    findRow_->show();
    replaceRow_->setVisible(withReplace);
    gotoRow_->hide();
    // Has to come before RestartCount, which gives up while the bar isn't visible.
    show();
    // The anchor is set from the caret here, after each Step and on a change of editor, but not by
    // PatternEdited, so typing more of a pattern does not reset it.
    session_->SetAnchorFromCaret();
    findEdit->setFocus(Qt::ShortcutFocusReason);
    findEdit->selectAll();
    if (TakeFields()) {
        session_->ShowAllMatches(true);
        RestartCount();
    }
}

// Moves the bar to another editor. The focus target is updated even when the editor is the same;
// otherwise a new session takes over the old one's options, pattern and replacement, as last taken
// from the fields, not as they stand there now.
void TFindBar::SetEdit(TSynEdit& edit, QWidget& focusOnClose) {
    focusOnClose_ = &focusOnClose;
    if (&edit == edit_) return;
    const bool shown = isVisible() && !findRow_->isHidden();
    // The old editor's marks must go while its session still exists; the assignment below destroys
    // it.
    session_->ShowAllMatches(false);
    auto session = std::make_unique<TSynEditFindSession>(edit);
    session->SetOptions(session_->Options());
    session->SetPattern(session_->Pattern());
    session->SetReplacement(session_->Replacement());
    session_ = std::move(session);
    edit_ = &edit;
    session_->SetAnchorFromCaret();
    if (shown && session_->Usable()) {
        session_->ShowAllMatches(true);
        RestartCount();
    } else {
        note_.clear();
        UpdateStatus();
    }
}

void TFindBar::OpenFind() {
    Open(false);
}
void TFindBar::OpenReplace() {
    Open(true);
}

void TFindBar::OpenGoToLine() {
    countTimer_.stop();
    session_->ShowAllMatches(false);
    // The search row is hidden before ShowNote runs, since UpdateStatus looks at that row to
    // decide whether a match count belongs in the status.
    findRow_->hide();
    replaceRow_->hide();
    gotoRow_->show();
    ShowNote({});
    show();
    gotoEdit->setText(QString::number(edit_->CaretY()));
    gotoEdit->setFocus(Qt::ShortcutFocusReason);
    gotoEdit->selectAll();
}

// The fields and the session keep their contents, so FindNext and FindPrevious go on working with
// the bar closed.
void TFindBar::Close() {
    countTimer_.stop();
    session_->ShowAllMatches(false);
    hide();
    focusOnClose_->setFocus(Qt::OtherFocusReason);
}

// Hands the fields to the session; each search or replace calls it first, so the session never
// works from stale text. False means the caller must stop: either the session reported an error,
// which is now shown, or it is not usable and no message appears.
bool TFindBar::TakeFields() {
    TSynFindOptions options;
    options.matchCase = caseBox->isChecked();
    options.wholeWords = wordsBox->isChecked();
    options.regex = regexBox->isChecked();
    // A disabled box keeps its tick. With regex switched off, a ticked "Across lines" counts as
    // off, and it takes effect again once regex is back on.
    options.acrossLines = options.regex && acrossBox->isChecked();
    session_->SetOptions(options);
    session_->SetPattern(Bytes(findEdit->text()));
    session_->SetReplacement(Bytes(replaceEdit->text()));
    if (!session_->Error().empty()) {
        countTimer_.stop();
        session_->ShowAllMatches(false);
        ShowError(QString::fromStdString(session_->Error()));
        return false;
    }
    // Clears an error once the fields are valid again; while the flag stays set, RestartCount and
    // UpdateStatus do nothing. An ordinary note is left alone.
    if (statusIsError_) ShowNote({});
    return session_->Usable();
}

void TFindBar::PatternEdited() {
    note_.clear();
    if (!TakeFields()) {
        session_->ShowAllMatches(false);
        return;
    }
    ShowResult(session_->FindIncremental(), false);
    // The boxes' toggled signal also fires when code sets them, so this can run with the bar
    // closed, where no matches should be marked.
    session_->ShowAllMatches(isVisible());
    RestartCount();
}

void TFindBar::OptionsChanged() {
    acrossBox->setEnabled(regexBox->isChecked());
    PatternEdited();
}

void TFindBar::FindNext() {
    Step(false);
}
void TFindBar::FindPrevious() {
    Step(true);
}

void TFindBar::Step(bool backwards) {
    // With nothing to search for, F3 opens the bar instead. Text in the field is enough to go on,
    // even if the session has not taken it yet.
    if (session_->Pattern().empty() && findEdit->text().isEmpty()) {
        OpenFind();
        return;
    }
    if (!TakeFields()) return;
    ShowResult(session_->FindNext(backwards), backwards);
    session_->SetAnchorFromCaret();
    // The caret may now be on another match, so the "3 of 12" position has to be worked out again.
    RestartCount();
}

void TFindBar::Replace() {
    if (!TakeFields()) return;
    TSynFindResult result{};
    session_->Replace(&result);
    ShowResult(result, false);
    RestartCount();
}

void TFindBar::ReplaceAll() {
    if (!TakeFields()) return;
    const int count = session_->ReplaceAll(session_->SelectionSpansLines());
    // An error can still turn up during the replacement itself, after TakeFields found none; it is
    // shown in place of a count.
    if (!session_->Error().empty()) {
        ShowError(QString::fromStdString(session_->Error()));
        return;
    }
    // Set directly rather than through ShowNote, because RestartCount ends in UpdateStatus, which
    // writes the note and the new count together.
    note_ = count == 1 ? QStringLiteral("Replaced 1") : QStringLiteral("Replaced %1").arg(count);
    RestartCount();
}

// Text that can't be read as a position leaves the bar open with an error, so it can be corrected.
// On success the caret moves first, then Close hands the focus back.
bool TFindBar::GoToLine() {
    const std::optional<TPoint> target = ParseLineColumn(Bytes(gotoEdit->text()));
    if (!target) {
        ShowError(QStringLiteral("Type a line, or line:column"));
        return false;
    }
    GoToLineColumn(*edit_, *target);
    Close();
    return true;
}

void TFindBar::ShowResult(TSynFindResult result, bool backwards) {
    switch (result) {
    case TSynFindResult::Found:
        ShowNote({});
        break;
    case TSynFindResult::Wrapped:
        ShowNote(backwards ? QStringLiteral("Wrapped to the end")
                           : QStringLiteral("Wrapped to the start"));
        break;
    case TSynFindResult::NotFound:
        ShowNote(QStringLiteral("No match"));
        break;
    // Without an error text the status stays as it was.
    case TSynFindResult::Invalid:
        if (!session_->Error().empty()) ShowError(QString::fromStdString(session_->Error()));
        break;
    }
}

void TFindBar::ShowNote(const QString& note) {
    note_ = note;
    // The flag must be cleared before UpdateStatus, which returns at once while an error is
    // showing.
    statusIsError_ = false;
    status->setStyleSheet({});
    status->setToolTip({});
    UpdateStatus();
}

// Writes the label itself, as UpdateStatus won't touch it while the flag is set. The message then
// stays until ShowNote is called.
void TFindBar::ShowError(const QString& message) {
    note_ = message;
    statusIsError_ = true;
    status->setStyleSheet(QStringLiteral("color: red;"));
    status->setText(message);
    // A long message is cut at the bar's edge; the whole of it shows on hovering.
    status->setToolTip(message);
}

void TFindBar::RestartCount() {
    // A closed bar shows no count; opening it counts afresh.
    if (statusIsError_ || !isVisible()) {
        countTimer_.stop();
        return;
    }
    session_->StartCount();
    // A count may be complete as soon as it starts; the timer runs only when there is work left.
    // Until then UpdateStatus leaves the count out, so no outdated total remains.
    if (session_->CountDone())
        countTimer_.stop();
    else
        countTimer_.start();
    UpdateStatus();
}

void TFindBar::CountStep() {
    // A true result means the count is complete. At 50000 lines a step, a text of 120000 lines
    // needs about three timeouts.
    if (session_->CountStep(kCountLinesPerStep)) countTimer_.stop();
    if (!session_->Error().empty())
        ShowError(QString::fromStdString(session_->Error()));
    else
        UpdateStatus();
}

// Runs the remaining steps in one go, blocking until the count is complete, for a caller that
// can't wait for the timer. It doesn't start a count; RestartCount does.
void TFindBar::FinishCount() {
    while (!session_->CountDone())
        CountStep();
    countTimer_.stop();
}

// Joins the note and the count, for example "Wrapped to the start · 3 of 12". With no current
// match the index is 0 and it reads "12 matches"; a capped total gets a plus, as in "500+". A
// total of zero shows no count at all.
void TFindBar::UpdateStatus() {
    if (statusIsError_) return;
    QString count;
    // The count speaks of the search: Go to Line, which hides the search row, shows none.
    if (!findRow_->isHidden() && session_->Usable() && session_->CountDone()) {
        const QString total = QString::number(session_->CountTotal()) +
                              (session_->CountCapped() ? QStringLiteral("+") : QString());
        if (session_->CountTotal() == 0)
            count = QString();
        else if (session_->CountIndex() > 0)
            count = QStringLiteral("%1 of %2").arg(session_->CountIndex()).arg(total);
        else
            count = QStringLiteral("%1 matches").arg(total);
    }
    QStringList parts;
    if (!note_.isEmpty()) parts << note_;
    if (!count.isEmpty()) parts << count;
    status->setText(parts.join(QStringLiteral(" \u00B7 ")));
}

QString TFindBar::StatusText() const {
    return status->text();
}

// Returning true swallows the key, so the field doesn't handle it as well; whatever isn't dealt
// with here goes on to the base class.
bool TFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        Close();
        return true;
    }
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QWidget::eventFilter(watched, event);
    // Only the Shift bit is tested, since Enter on the keypad carries a modifier of its own. Shift
    // matters in the search field alone; the other two fields act the same with or without it.
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    if (watched == findEdit) {
        if (shift)
            FindPrevious();
        else
            FindNext();
    } else if (watched == replaceEdit) {
        Replace();
    } else if (watched == gotoEdit) {
        GoToLine();
    } else {
        return QWidget::eventFilter(watched, event);
    }
    return true;
}

} // namespace quillet
