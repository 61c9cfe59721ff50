// The main window's commands on the file's encoding and line endings, files dropped on the
// window, and further main windows.
#include "app/editor_unit.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "app/file_format_ui.h"
#include "editor/SynEdit.h"
#include "platform/qt/eventguard.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace quillet {

// The callbacks must be set before TFileFormatStatus is made, because they are moved into it; each
// one only forwards to a method of this window. The object also supplies the three menus, so it
// has to exist before they are inserted. The closing ShowFileFormat call gives the fields their
// first contents.
void TQuillet::BuildFileFormat() {
    TFileFormatStatus::TCommands commands;
    commands.reopenAs = [this](const std::string& encoding) { ReopenAs(encoding); };
    commands.saveAs = [this](const std::string& encoding, bool bom) {
        SaveAsEncoding(encoding, bom);
    };
    commands.convert = [this](TSynLineEnding ending) { ConvertLineEndings(ending); };
    FileFormat = new TFileFormatStatus(*this, std::move(commands));
    MenuItem1->insertMenu(MenuItem19, FileFormat->ReopenMenu())
        ->setObjectName(QStringLiteral("MenuReopenAs"));
    MenuItem1->insertMenu(MenuItem19, FileFormat->SaveAsMenu())
        ->setObjectName(QStringLiteral("MenuSaveAsEncoding"));
    MenuItem2->addSeparator()->setObjectName(QStringLiteral("MenuLineEndingsLine"));
    MenuItem2->addMenu(FileFormat->LineEndingMenu())
        ->setObjectName(QStringLiteral("MenuLineEndings"));
    setAcceptDrops(true);
    ShowFileFormat();
}

// Does nothing while FileFormat is null, so code that runs before BuildFileFormat may call it too.
void TQuillet::ShowFileFormat(bool endingsMayDiffer) {
    if (!FileFormat) return;
    FileFormat->Show(doc_->edit->Lines(), doc_->edit->TextBuffer(), endingsMayDiffer);
    // For the end-to-end scenarios: what the fields show, written where QUILLET_STATUS_FILE
    // says; nothing otherwise.
    if (const char* statusFile = std::getenv("QUILLET_STATUS_FILE"); statusFile && *statusFile) {
        // The three fields make one tab-separated line. Mode "w" empties the file first, so it
        // holds the latest state and not a log.
        const QString line = FileFormat->EncodingField->text() + '\t' +
                             FileFormat->BomField->text() + '\t' +
                             FileFormat->LineEndingField->text() + '\n';
        if (std::FILE* out = std::fopen(statusFile, "w")) {
            const QByteArray bytes = line.toUtf8();
            std::fwrite(bytes.data(), 1, std::size_t(bytes.size()), out);
            std::fclose(out);
        }
    }
}

void TQuillet::ReopenAs(const std::string& encoding) {
    struct stat info {};
    // A document without a name, one marked newFileName and one whose file cannot be found by stat
    // are all turned away here, before MayDiscard, so nobody is asked to give up changes for a
    // reload that cannot happen.
    if (doc_->fileName.empty() || doc_->newFileName || ::stat(doc_->fileName.c_str(), &info) != 0) {
        dialogs_->ShowError("There is no file to read again: save the text first.");
        return;
    }
    if (!MayDiscard("reading the file again")) return;
    try {
        // When loading throws ESynError, the return below skips SetModified(false), so a failed
        // reload does not mark the document as unmodified.
        doc_->edit->Lines().LoadFromFile(doc_->fileName, {}, encoding);
    } catch (const ESynError& e) {
        dialogs_->ShowError(e.Message());
        return;
    }
    doc_->edit->SetModified(false);
    ShowFileFormat();
    FocusEditor();
}

void TQuillet::SaveAsEncoding(const std::string& encoding, bool bom) {
    TSynEditLines& lines = doc_->edit->Lines();
    // Encoding, byte order mark and the kept flag are read before SetFileEncoding changes the
    // lines, because a save that fails or is cancelled has to put all three back.
    const std::string oldEncoding = lines.FileEncoding();
    const bool oldBom = lines.FileHasBom();
    const bool oldKept = lines.BytesKept();
    lines.SetFileEncoding(encoding, bom);
    const bool named = !doc_->fileName.empty();
    // A named document is written under its own name. An unnamed one goes through file_saveas and
    // counts as saved only if that returns true and a name is set afterwards.
    const bool saved = named ? SaveTo(doc_->fileName) : (file_saveas() && !doc_->fileName.empty());
    if (!saved) lines.RestoreFileEncoding(oldEncoding, oldBom, oldKept);
    ShowFileFormat();
    FocusEditor();
}

void TQuillet::ConvertLineEndings(TSynLineEnding ending) {
    try {
        // Changes the text buffer only; this method writes no file. After an exception the fields
        // are still refreshed, so they show whatever state the buffer is in.
        doc_->edit->TextBuffer().ConvertLineEndings(ending);
    } catch (const std::exception& error) {
        dialogs_->ShowError(ErrorText(error));
    }
    ShowFileFormat();
    FocusEditor();
}

bool TQuillet::OtherWindowOpen() const {
    // Hidden windows do not count, and the cast passes over top-level widgets of other kinds, such
    // as dialogs.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != this && qobject_cast<TQuillet*>(widget) && widget->isVisible()) return true;
    return false;
}

namespace {

// Gives an empty list for null data or data without URLs, and skips URLs that are not local. A
// drop of one local file and one web link therefore yields one path, in the byte encoding used for
// file names.
std::vector<std::string> DroppedFiles(const QMimeData* data) {
    std::vector<std::string> paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    return paths;
}

} // namespace

void TQuillet::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFiles(event->mimeData()).empty())
        event->acceptProposedAction();
    else
        QMainWindow::dragEnterEvent(event);
}

void TQuillet::dropEvent(QDropEvent* event) {
    // The paths are taken out now and captured by value below, since the event and its data are
    // not to be used once this handler has returned.
    const std::vector<std::string> paths = DroppedFiles(event->mimeData());
    if (paths.empty()) {
        QMainWindow::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    // The question and the load run after the drop is finished, so the dragging program is
    // not kept waiting by a modal box.
    QTimer::singleShot(0, this, [this, paths] {
        // This runs from the event loop, after dropEvent has returned, so no caller is left to
        // catch an exception; it has to end here. With the window as the timer's context, the call
        // is dropped if the window is destroyed first.
        try {
            OpenFiles(paths);
        } catch (const std::exception& error) {
            dialogs_->ShowError(ErrorText(error));
        }
    });
}

} // namespace quillet
