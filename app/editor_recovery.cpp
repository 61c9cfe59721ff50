// The window's unsaved-work safety: its text's recovery journal, the offer of journals a crashed
// run left, and the watch on the open file for changes by other programs.
#include "app/editor_unit.h"

#include <QEvent>

#include <algorithm>

#include <sys/stat.h>

#include "app/file_watch.h"
#include "app/recovery.h"
#include "app/run_command.h"
#include "editor/SynEdit.h"
#include "platform/log.h"
#include "platform/qt/eventguard.h"

namespace quillet {

void TQuillet::TextIsFile(const std::string& path) {
    const std::string absolute =
        path.empty() ? std::string() : AbsoluteFileName(path, startDirectory_);
    if (recovery_) recovery_->Restart(absolute, synEdit_->Lines().FileEncoding());
    fileWatch_->Watch(absolute);
    MessageBar->RemoveRow(QStringLiteral("FileChanged"));
}

void TQuillet::EnableRecovery(const std::string& folder, bool offerOrphans) {
    recoveryFolder_ = folder;
    recovery_ = std::make_unique<TRecovery>(synEdit_->TextBuffer(), *MessageBar, folder);
    if (!currentFileName_.empty())
        recovery_->Restart(AbsoluteFileName(currentFileName_, startDirectory_),
                           synEdit_->Lines().FileEncoding());
    if (!offerOrphans) return;
    recovery_->OfferOrphans(
        [this](const std::string& journal, const TSynJournalContents& contents) {
            bool done = false;
            try {
                done = RecoverJournal(journal, contents);
            } catch (const std::exception& error) {
                dialogs_->ShowError(ErrorText(error));
            }
            FocusEditor();
            return done;
        });
}

bool TQuillet::RecoverJournal(const std::string& journal, const TSynJournalContents& contents) {
    (void)journal;
    if (!contents.valid) return false;
    const TSynJournalHeader& header = contents.header;
    if (contents.baseChanged) {
        // Edits without a copy of the text they were made on: nothing is rebuilt and nothing is
        // overwritten; the journal stays until the user discards it.
        DebugLog("not recovered: " + contents.problem);
        MessageBar->AddRow(QStringLiteral("RecoveredBeside"),
                           QString::fromStdString(contents.problem) + QLatin1Char('.'),
                           {{QStringLiteral("Close"), [] { return true; }}});
        return false;
    }
    if (!MayDiscard("recovering other changes")) return false;
    // The changes belong to the file only while it is, byte for byte, the one they were made on.
    bool onFile = false;
    if (!header.fileName.empty() && header.base.exists && header.base.hashKnown) {
        const TSynFileIdentity now = ReadFileIdentity(header.fileName, true);
        onFile = now.SameStat(header.base) && now.hashKnown && now.hash == header.base.hash;
    }
    const bool fileChanged = !header.fileName.empty() && !onFile;
    if (onFile) onFile = LoadFile(header.fileName);
    if (!onFile) {
        {
            TRecovery::TPause pause(recovery_.get());
            synEdit_->Lines().Clear();
        }
        currentFileName_.clear();
        if (recovery_) recovery_->Restart({});
    }
    const std::vector<std::string_view> lines(contents.lines.begin(), contents.lines.end());
    synEdit_->Lines().BeginUpdate();
    synEdit_->Lines().Clear();
    synEdit_->Lines().AddLinesAt(0, lines);
    synEdit_->Lines().EndUpdate();
    synEdit_->SetModified(true);
    const QString name = DisplayPath(header.fileName);
    if (fileChanged)
        MessageBar->AddRow(
            QStringLiteral("RecoveredBeside"),
            QStringLiteral(
                "%1 changed on disk since; the recovered text opens as a new unsaved text.")
                .arg(name),
            {{QStringLiteral("Close"), [] { return true; }}});
    if (!contents.complete)
        MessageBar->AddRow(QStringLiteral("RecoveredPart"),
                           QStringLiteral("Only part of the changes could be recovered: %1.")
                               .arg(QString::fromStdString(contents.problem)),
                           {{QStringLiteral("Close"), [] { return true; }}});
    return true;
}

void TQuillet::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && fileWatch_)
        fileWatch_->CheckNow();
}

void TQuillet::FileChangedOnDisk() {
    if (!synEdit_->Modified() && ReloadKeepingView()) return;
    const QString name =
        DisplayPath(currentFileName_.substr(currentFileName_.find_last_of('/') + 1));
    DebugLog("file changed on disk: " + name.toStdString());
    MessageBar->AddRow(QStringLiteral("FileChanged"),
                       QStringLiteral("%1 changed on disk").arg(name),
                       {{QStringLiteral("Re&load"), [this] { return ReloadKeepingView(); }},
                        {QStringLiteral("&Keep mine"), [this] {
                             // The user keeps the text; the file as it is now is the one known.
                             fileWatch_->Acknowledge();
                             if (recovery_) recovery_->KeepText();
                             return true;
                         }}});
}

bool TQuillet::ReloadKeepingView() {
    struct stat info {};
    if (currentFileName_.empty() || ::stat(currentFileName_.c_str(), &info) != 0) return false;
    const TPoint caret = synEdit_->LogicalCaretXY();
    const int top = synEdit_->ViewTopLine();
    if (!LoadFile(currentFileName_)) return false;
    synEdit_->SetModified(false);
    const int lines = std::max(1, synEdit_->LineCount());
    synEdit_->SetLogicalCaretXY({caret.x, std::min(caret.y, lines)});
    synEdit_->SetViewTopLine(std::min(top, lines));
    MessageBar->RemoveRow(QStringLiteral("FileChanged"));
    DebugLog("reloaded: " + currentFileName_);
    return true;
}

std::string TQuillet::ChangedOnDiskQuestion(const std::string& fileName) {
    const std::size_t slash = fileName.find_last_of('/');
    const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    return "\"" + name +
           "\" changed on disk since it was read: another program changed or replaced it. "
           "Save over it anyway?";
}

} // namespace quillet
