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
    if (doc_->recovery) doc_->recovery->Restart(absolute, doc_->edit->Lines().FileEncoding());
    doc_->fileWatch->Watch(absolute);
    MessageBar->RemoveRow(QStringLiteral("FileChanged"));
}

void TQuillet::EnableRecovery(const std::string& folder, bool offerOrphans) {
    recoveryFolder_ = folder;
    for (const auto& document : documents_) {
        document->recovery =
            std::make_unique<TRecovery>(document->edit->TextBuffer(), *MessageBar, folder);
        if (!document->fileName.empty())
            document->recovery->Restart(AbsoluteFileName(document->fileName, startDirectory_),
                                        document->edit->Lines().FileEncoding());
    }
    if (!offerOrphans) return;
    doc_->recovery->OfferOrphans(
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
    // The file's changes go into its tab when it is open (asking first when that text has
    // unsaved changes of its own); any other recovered text gets a tab of its own unless the
    // current one is an empty new text.
    if (const int open = header.fileName.empty() ? -1 : FindDocument(header.fileName); open >= 0) {
        SetCurrentDocument(open);
        if (!MayDiscard("recovering other changes")) return false;
    } else if (!doc_->Pristine()) {
        AddDocument();
    }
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
            TRecovery::TPause pause(doc_->recovery.get());
            doc_->edit->Lines().Clear();
        }
        doc_->fileName.clear();
        if (doc_->recovery) doc_->recovery->Restart({});
    }
    UpdateTab(*doc_);
    const std::vector<std::string_view> lines(contents.lines.begin(), contents.lines.end());
    doc_->edit->Lines().BeginUpdate();
    doc_->edit->Lines().Clear();
    doc_->edit->Lines().AddLinesAt(0, lines);
    doc_->edit->Lines().EndUpdate();
    // Putting the lines in is no edit the mark counts; the recovered text is unsaved all the
    // same, and its tab and the caption say so.
    doc_->editedSinceSave = true;
    doc_->edit->SetModified(true);
    UpdateTab(*doc_);
    UpdateCaption();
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
    AnnounceDocument();
    return true;
}

void TQuillet::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && doc_ && doc_->fileWatch)
        doc_->fileWatch->CheckNow();
}

void TQuillet::FileChangedOnDisk() {
    if (!doc_->edit->Modified() && ReloadKeepingView()) return;
    const QString name = DisplayPath(doc_->fileName.substr(doc_->fileName.find_last_of('/') + 1));
    DebugLog("file changed on disk: " + name.toStdString());
    MessageBar->AddRow(QStringLiteral("FileChanged"),
                       QStringLiteral("%1 changed on disk").arg(name),
                       {{QStringLiteral("Re&load"), [this] { return ReloadKeepingView(); }},
                        {QStringLiteral("&Keep mine"), [this] {
                             // The user keeps the text; the file as it is now is the one known.
                             doc_->fileWatch->Acknowledge();
                             if (doc_->recovery) doc_->recovery->KeepText();
                             return true;
                         }}});
}

bool TQuillet::ReloadKeepingView() {
    struct stat info {};
    if (doc_->fileName.empty() || ::stat(doc_->fileName.c_str(), &info) != 0) return false;
    const TPoint caret = doc_->edit->LogicalCaretXY();
    const int top = doc_->edit->ViewTopLine();
    if (!LoadFile(doc_->fileName)) return false;
    doc_->edit->SetModified(false);
    const int lines = std::max(1, doc_->edit->LineCount());
    doc_->edit->SetLogicalCaretXY({caret.x, std::min(caret.y, lines)});
    doc_->edit->SetViewTopLine(std::min(top, lines));
    MessageBar->RemoveRow(QStringLiteral("FileChanged"));
    DebugLog("reloaded: " + doc_->fileName);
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
