// The message bar above the editor and the journal of the window's text.
#include "app/recovery.h"

#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>

#include <unistd.h>

#include "platform/log.h"
#include "text/SynEditTextBuffer.h"

namespace quillet {

// ---- bar

TMessageBar::TMessageBar(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("MessageBar"));
    layout_->setContentsMargins(4, 2, 4, 2);
    layout_->setSpacing(2);
    // A plain child widget paints no background of its own; with this on, Qt fills it with the
    // palette's Window colour, which the tint below replaces.
    setAutoFillBackground(true);
    QPalette tint = palette();
    tint.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xC8));
    setPalette(tint);
    hide();
}

// Builds one row and hangs it at the end of the layout. A key already in use is replaced rather
// than doubled, so a repeated message moves to the bottom with its new text and buttons.
void TMessageBar::AddRow(const QString& key, const QString& text, std::vector<TButton> buttons) {
    RemoveRow(key);
    auto* row = new QWidget(this);
    row->setObjectName(key);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(text, row);
    label->setObjectName(QStringLiteral("text"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    line->addWidget(label, 1);
    for (TButton& b : buttons) {
        auto* button = new QPushButton(b.caption, row);
        // Relabel may strip the "&" from the visible text, so the full caption is kept here:
        // Relabel restores the shortcut from it and Press compares against it.
        button->setProperty("caption", b.caption);
        button->setFocusPolicy(Qt::NoFocus); // the editor keeps the keyboard
        // The lambda owns copies of the key and the action, since the arguments are gone by the
        // time of the click. RemoveRow deletes the row later, not at once, so the button and this
        // lambda survive their own click.
        connect(button, &QPushButton::clicked, this, [this, key, run = std::move(b.run)] {
            if (run()) RemoveRow(key);
        });
        line->addWidget(button);
    }
    layout_->addWidget(row);
    Relabel();
    show();
}

// Searches direct children only, so a label or button inside a row cannot be taken for a row. An
// unknown key removes nothing.
void TMessageBar::RemoveRow(const QString& key) {
    if (QWidget* row = findChild<QWidget*>(key, Qt::FindDirectChildrenOnly)) {
        // Keys and Relabel walk the layout, so the row has to leave it now; the widget itself
        // lives on until the event loop deletes it.
        layout_->removeWidget(row);
        row->hide();
        row->deleteLater();
        row->setObjectName(QString()); // gone at once for HasRow, though deleted later
    }
    // When the first row goes, the next one takes over the Alt shortcuts: its "Recover" becomes
    // "&Recover" again.
    Relabel();
    if (Keys().isEmpty()) hide();
}

bool TMessageBar::HasRow(const QString& key) const {
    // Removed rows linger as children with an empty name until they are deleted; an empty key must
    // not find one of them.
    return !key.isEmpty() && findChild<QWidget*>(key, Qt::FindDirectChildrenOnly) != nullptr;
}

QString TMessageBar::RowText(const QString& key) const {
    const QWidget* row =
        HasRow(key) ? findChild<QWidget*>(key, Qt::FindDirectChildrenOnly) : nullptr;
    const QLabel* label = row ? row->findChild<QLabel*>(QStringLiteral("text")) : nullptr;
    return label ? label->text() : QString();
}

bool TMessageBar::Press(const QString& key, const QString& caption) {
    QWidget* row = HasRow(key) ? findChild<QWidget*>(key, Qt::FindDirectChildrenOnly) : nullptr;
    if (!row) return false;
    for (QPushButton* button : row->findChildren<QPushButton*>())
        if (button->property("caption").toString() == caption) {
            // Goes through the same clicked connection as the mouse, so the row disappears if the
            // action returns true. The result says only that the button was found, not what its
            // action returned.
            button->click();
            return true;
        }
    return false;
}

QStringList TMessageBar::Keys() const {
    QStringList keys;
    for (int i = 0; i < layout_->count(); ++i)
        if (QWidget* w = layout_->itemAt(i)->widget(); w && !w->objectName().isEmpty())
            keys << w->objectName();
    return keys;
}

void TMessageBar::Relabel() {
    // Only the first row answers to Alt+letter, so the shortcuts are never ambiguous.
    bool first = true;
    for (int i = 0; i < layout_->count(); ++i) {
        QWidget* row = layout_->itemAt(i)->widget();
        if (!row || row->objectName().isEmpty()) continue;
        for (QPushButton* button : row->findChildren<QPushButton*>()) {
            QString caption = button->property("caption").toString();
            // With two offers showing, the first row has "&Show" and the second plain "Show".
            if (!first) caption.remove(QLatin1Char('&'));
            button->setText(caption);
        }
        first = false;
    }
}

// ---- journal

namespace {

QString BaseName(const std::string& path) {
    if (path.empty()) return QStringLiteral("Untitled");
    const std::size_t slash = path.find_last_of('/');
    // Paths are bytes in the file system's encoding, so the name is decoded as such:
    // "/tmp/notes.txt" gives "notes.txt", and a path without a slash is used whole.
    return QFile::decodeName(
        QByteArray::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1)));
}

QString ShortTime(std::int64_t seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("HH:mm"));
}

} // namespace

TRecovery::TRecovery(TSynEditStringList& store, TMessageBar& bar, std::string folder)
    : store_(store), bar_(bar), folder_(std::move(folder)), failureTimer_(new QTimer(this)) {
    // Failures are polled, twice a second, from whichever journal is current at the tick, so
    // replacing the journal needs no reconnecting.
    failureTimer_->setInterval(500);
    connect(failureTimer_, &QTimer::timeout, this, &TRecovery::CheckFailure);
    failureTimer_->start();
    // Undone back to the saved text: nothing is unsaved, so nothing may be offered after a crash.
    store_.Subscribe(TSynNotifyKind::ModifiedChanged, this, TSimpleHandler([this](void*) {
                         // A journal without edits has nothing to offer and is left as it is. One
                         // with edits is replaced by an empty journal on the same header.
                         if (journal_ && !store_.Modified() && journal_->EditCount() > 0)
                             StartJournal(header_);
                     }));
    // Until a file is named through Restart, the text is journalled as one without a file.
    Restart({});
}

TRecovery::~TRecovery() {
    // Unsubscribed first, as the handler captures this object. The recorder is then detached
    // before the journal it points to is destroyed, and only if it is this object's own.
    store_.Unsubscribe(TSynNotifyKind::ModifiedChanged, this);
    if (store_.RowRecorder() == journal_.get()) store_.SetRowRecorder(nullptr);
    if (journal_ && !store_.Modified()) journal_->Discard();
}

// The file's identity is taken at the moment of the call, so call this right after the load or
// save, while text and file still agree. OfferOrphans later compares size and modification time
// with it.
void TRecovery::Restart(const std::string& fileName, const std::string& encoding) {
    TSynJournalHeader header;
    header.fileName = fileName;
    header.base = ReadFileIdentity(fileName, false);
    header.baseIsFile = !fileName.empty() && header.base.exists;
    header.encoding = encoding;
    StartJournal(std::move(header));
}

// Fills in the pid and start time in the caller's header as well, so the copy kept in header_
// matches what the journal was given. The journal is neither stored nor attached here; that is up
// to the caller.
std::unique_ptr<TSynEditJournal> TRecovery::NewJournal(TSynJournalHeader& header) {
    header.pid = ::getpid();
    header.startedAt = QDateTime::currentSecsSinceEpoch();
    // Counted for the whole process: every open document keeps a journal of its own, all
    // started in the same second at start-up.
    static std::atomic<int> serial{0};
    // Gives names like 4711-3-1700000000.journal: the pid separates running processes, the serial
    // the journals within one, and the time a later process that gets the same pid.
    const std::string path = folder_ + "/" + std::to_string(::getpid()) + "-" +
                             std::to_string(++serial) + "-" + std::to_string(header.startedAt) +
                             ".journal";
    auto journal = std::make_unique<TSynEditJournal>(store_, path, header);
    journal->SetSnapshotLimit(snapshotLimit_);
    return journal;
}

// The header comes by value because the undo handler passes header_ itself, which is overwritten
// below. The old journal can go first here, as its edits are no longer needed; KeepText has to use
// the opposite order.
void TRecovery::StartJournal(TSynJournalHeader header) {
    Discard();
    journal_ = NewJournal(header);
    header_ = header;
    store_.SetRowRecorder(journal_.get());
}

void TRecovery::KeepText() {
    if (!journal_ || !store_.Modified()) return;
    TSynJournalHeader header = header_;
    // The edits can no longer be replayed on the file, so the new journal must not name it as its
    // base. The file name stays in the header for the offer's wording.
    header.baseIsFile = false;
    std::unique_ptr<TSynEditJournal> fresh = NewJournal(header);
    // Taken on the click, not on a keystroke; written and synced before the old journal goes,
    // so there is no moment without one.
    fresh->BeforeChange();
    fresh->Flush();
    // Has to be read before Discard, which clears the recorder. During a pause nothing is
    // attached, and the new journal then stays detached too.
    const bool attached = store_.RowRecorder() == journal_.get();
    Discard();
    journal_ = std::move(fresh);
    header_ = header;
    if (attached) store_.SetRowRecorder(journal_.get());
}

// A null recovery makes the whole pause do nothing, so callers need no branch of their own.
TRecovery::TPause::TPause(TRecovery* recovery) : recovery_(recovery) {
    if (!recovery_) return;
    // In a nested pause this is null, so the inner one leaves recording off and the outer one
    // turns it back on.
    recorder_ = recovery_->store_.RowRecorder();
    recovery_->store_.SetRowRecorder(nullptr);
}

// The saved pointer is compared before use: if the journal was discarded during the pause,
// journal_ no longer matches and the stale pointer is not attached.
TRecovery::TPause::~TPause() {
    // A Restart meanwhile attached a new journal; only the paused one is put back.
    if (recovery_ && !recovery_->store_.RowRecorder() && recorder_ == recovery_->journal_.get())
        recovery_->store_.SetRowRecorder(recorder_);
}

void TRecovery::Discard() {
    if (!journal_) return;
    // The store holds a bare pointer, which would dangle after the reset below. From here on edits
    // go unrecorded until StartJournal runs again.
    if (store_.RowRecorder() == journal_.get()) store_.SetRowRecorder(nullptr);
    journal_->Discard();
    journal_.reset();
}

void TRecovery::Flush() {
    if (journal_) journal_->Flush();
}

const std::string& TRecovery::JournalPath() const {
    // The function returns a reference, so the empty answer needs storage that outlives the call.
    // A path from a journal is valid only until that journal is replaced.
    static const std::string none;
    return journal_ ? journal_->Path() : none;
}

void TRecovery::CheckFailure() {
    if (!journal_ || warned_) return;
    const std::string failure = journal_->TakeFailure();
    if (failure.empty()) return;
    // Never reset, so the warning appears once for the life of this object, even if a later
    // journal fails as well.
    warned_ = true;
    bar_.AddRow(
        QStringLiteral("JournalWarning"),
        QStringLiteral(
            "Unsaved changes are not being kept for recovery after a crash (%1). Save often.")
            .arg(QString::fromStdString(failure)),
        {{QStringLiteral("Close"), [] { return true; }}});
}

QString TRecovery::OfferText(const TSynJournalContents& contents) {
    const TSynJournalHeader& h = contents.header;
    const bool saved = !h.fileName.empty() && h.base.exists;
    // A text whose file existed is dated by the file's modification time, cut from nanoseconds to
    // seconds; any other by the start of its journal.
    const QString when =
        saved ? QStringLiteral("saved %1").arg(ShortTime(h.base.mtimeNs / 1000000000))
              : QStringLiteral("started %1").arg(ShortTime(h.startedAt));
    QString text = QStringLiteral("Recovered unsaved changes of %1 (%2, %3 %4 later)")
                       .arg(BaseName(h.fileName), when)
                       .arg(contents.edits)
                       .arg(contents.edits == 1 ? QStringLiteral("edit") : QStringLiteral("edits"));
    // A changed base takes precedence and gives its own reason. The "only part" wording is for a
    // journal that is incomplete although its base still matches.
    if (contents.baseChanged && !contents.problem.empty())
        text += QStringLiteral(" \u2014 ") + QString::fromStdString(contents.problem);
    else if (!contents.complete && !contents.baseChanged)
        text += QStringLiteral(" \u2014 only part could be read: ") +
                QString::fromStdString(contents.problem);
    return text;
}

void TRecovery::OfferOrphans(
    std::function<bool(const std::string&, const TSynJournalContents&)> recover) {
    int n = 0;
    for (const std::string& path : OrphanedJournals(folder_)) {
        // The offer does not read a base file (it may be gigabytes): its stat tells whether it
        // still can be; Recover and Show read it and check its hash.
        const TSynJournalContents contents = ReadJournalFile(
            path,
            [](const TSynJournalHeader& header,
               std::string& problem) -> std::optional<std::vector<std::string>> {
                const TSynFileIdentity now = ReadFileIdentity(header.fileName, false);
                // An unknown hash, another size or another modification time each rule out a
                // rebuild.
                if (!header.base.hashKnown || now.size != header.base.size ||
                    now.mtimeNs != header.base.mtimeNs) {
                    problem = BaseName(header.fileName).toStdString() +
                              " changed on disk since; its unsaved changes cannot be rebuilt";
                }
                // No base lines are handed over even when the file matches, so these contents
                // serve for the offer's wording, not for recovering text.
                return std::nullopt;
            });
        if (!contents.valid) continue;
        // Numbered after the validity check, so the keys run Recovery1, Recovery2 without gaps
        // when an unreadable journal is skipped.
        const QString key = QStringLiteral("Recovery%1").arg(++n);
        auto show = [path, name = BaseName(contents.header.fileName), this] {
            // Read again on the click, this time without the callback above, so the base file is
            // now really read and may turn out changed since the offer was made.
            const TSynJournalContents again = ReadJournalFile(path);
            QString text = again.baseChanged ? QString::fromStdString(again.problem) : QString();
            for (std::size_t i = 0; i < again.lines.size(); ++i) {
                if (i) text += QLatin1Char('\n');
                text += QString::fromUtf8(again.lines[i].data(), qsizetype(again.lines[i].size()));
            }
            auto* dialog = new QDialog(bar_.window());
            // The dialog is shown without blocking and nobody keeps a pointer to it, so it has to
            // free itself when closed.
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->setWindowTitle(QStringLiteral("Recovered text of %1").arg(name));
            auto* layout = new QVBoxLayout(dialog);
            auto* view = new QPlainTextEdit(text, dialog);
            view->setReadOnly(true);
            layout->addWidget(view);
            dialog->resize(600, 400);
            dialog->show();
        };
        std::vector<TMessageBar::TButton> buttons;
        buttons.push_back({QStringLiteral("&Recover"), [path, recover] {
                               // A false result keeps both the journal file and the row, so the
                               // user can try again; the file is removed only after the text has
                               // been taken over.
                               if (!recover(path, ReadJournalFile(path))) return false;
                               ::unlink(path.c_str());
                               return true;
                           }});
        // Show keeps the offer.
        buttons.push_back({QStringLiteral("&Show"), [show] {
                               show();
                               return false;
                           }});
        buttons.push_back({QStringLiteral("&Discard"), [path] {
                               ::unlink(path.c_str());
                               return true;
                           }});
        DebugLog("recovery offered: " + OfferText(contents).toStdString());
        bar_.AddRow(key, OfferText(contents), std::move(buttons));
    }
}

} // namespace quillet
