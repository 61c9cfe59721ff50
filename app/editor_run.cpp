// The main window's Run command: the tool button, the Run menu entry (F5) and what they start.
#include "app/editor_unit.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "app/run_command.h"
#include "editor/SynEdit.h"

namespace quillet {

// Must run after BuildMenus, BuildToolBar and BuildEditor: it places its menu before MenuItem21,
// listens to both tool bar boxes, and its closing UpdateRunEntry reads doc_ through RunExtension.
void TQuillet::BuildRunMenu() {
    RunnerProgram = RunnerBeside(ThisProgramPath());
    MenuRun = new QMenu(QStringLiteral("Run"), menuBar());
    MenuRun->setObjectName(QStringLiteral("MenuRun"));
    menuBar()->insertMenu(MenuItem21->menuAction(), MenuRun);
    MenuRunFile = MenuRun->addAction(QStringLiteral("Run"));
    MenuRunFile->setObjectName(QStringLiteral("MenuRunFile"));
    MenuRunFile->setShortcut(QKeySequence(Qt::Key_F5));
    // Going through ConnectCommand means Guarded catches whatever btnRunClick throws and shows it
    // as an error dialog.
    ConnectCommand(MenuRunFile, true, &TQuillet::btnRunClick);
    connect(editPath, &QLineEdit::textChanged, this, &TQuillet::UpdateRunEntry);
    connect(editExt, &QLineEdit::textChanged, this, &TQuillet::UpdateRunEntry);
    UpdateRunEntry();
}

void TQuillet::UpdateRunEntry() {
    QString caption =
        QString::fromStdString(RunCaption(editPath->text().toStdString(), RunExtension()));
    // A lone "&" would underline the next letter instead of showing.
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    MenuRunFile->setText(caption);
}

// The extension box may show a language's menu extension instead of the file's own, put there by
// SetHighlightLangForFile. While that text is untouched and the file is executable, the file's
// real extension is returned, which is empty for a name like "tools/build". Once the user types
// something else, the typed text wins.
std::string TQuillet::RunExtension() const {
    std::string shown = editExt->text().toStdString();
    if (!doc_->recognisedFile.empty() && shown == doc_->recognisedExtension &&
        IsExecutableFile(AbsoluteFileName(doc_->recognisedFile, startDirectory_)))
        return ExtractFileExt(doc_->recognisedFile);
    return shown;
}

void TQuillet::btnRunClick() {
    // A failed save, or a save dialog cancelled, stops Run.
    if (doc_->edit->Modified() && !file_save()) return;
    if (::access(RunnerProgram.c_str(), X_OK) != 0)
        throw EProcessError("Failed to execute \"" + RunnerProgram + "\": " + std::strerror(errno));
    const char* searchPath = std::getenv("PATH");
    TRunRequest request;
    request.pathBox = editPath->text().toStdString();
    request.extension = RunExtension();
    // Read only after the save above, because saving an untitled text goes through file_saveas,
    // which sets doc_->fileName.
    request.fileName = AbsoluteFileName(doc_->fileName, startDirectory_);
    request.fileExecutable = IsExecutableFile(request.fileName);
    // getenv returns null when PATH is unset, hence the fallback to an empty string.
    request.terminal = FindTerminal(searchPath ? searchPath : "");
    request.runner = RunnerProgram;
    TRunCommand command = BuildRunCommand(request);
    if (!command.problem.empty()) {
        dialogs_->ShowError(command.problem);
        // The focus stays in the path box, since Guarded returns it to the editor only for file
        // commands.
        editPath->setFocus(Qt::OtherFocusReason);
        return;
    }
    Process1->SetProgram(std::move(command.program));
    Process1->SetArguments(std::move(command.arguments));
    Process1->SetWorkingDirectory(std::move(command.workingDirectory));
    Process1->StartDetached();
}

} // namespace quillet
