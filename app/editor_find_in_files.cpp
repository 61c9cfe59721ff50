// The window's side of Find in Files: the Search menu, the panel under the editor, opening a
// match and Replace All across files.
#include "app/editor_unit.h"
#include "app/find_in_files.h"
#include "app/run_command.h"
#include "editor/SynEdit.h"
#include "editor/SynEditFindSession.h"
#include "platform/qt/eventguard.h"
#include "platform/qt/hostwidget.h"

#include <QCheckBox>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace quillet {

namespace {

// An empty name matches nothing, not even another empty one, so an unnamed document is never taken
// for a file on disk. Equal strings match without asking the file system; otherwise equivalent()
// recognises one file under two names, such as a symbolic link. With the error argument, a missing
// file gives false instead of an exception.
bool SameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code error;
    return a == b || std::filesystem::equivalent(a, b, error);
}

} // namespace

void TQuillet::BuildFindInFiles() {
    MenuSearch = new QMenu(QStringLiteral("Search"), menuBar());
    MenuSearch->setObjectName(QStringLiteral("MenuSearch"));
    // The new menu goes in front of MenuRun, which must therefore exist already.
    menuBar()->insertMenu(MenuRun->menuAction(), MenuSearch);
    MenuFindInFiles = MenuSearch->addAction(QStringLiteral("Find in Files\u2026"));
    MenuFindInFiles->setObjectName(QStringLiteral("MenuFindInFiles"));
    MenuFindInFiles->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    MenuNextResult = MenuSearch->addAction(QStringLiteral("Next Result"));
    MenuNextResult->setObjectName(QStringLiteral("MenuNextResult"));
    MenuNextResult->setShortcut(QKeySequence(Qt::Key_F4));
    MenuPreviousResult = MenuSearch->addAction(QStringLiteral("Previous Result"));
    MenuPreviousResult->setObjectName(QStringLiteral("MenuPreviousResult"));
    MenuPreviousResult->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F4));

    FindInFiles = new TFindInFilesPanel(centralWidget());
    // The cast is unchecked: the central widget must have a QVBoxLayout that already holds
    // EditorStack. For a widget it does not hold, indexOf gives -1, and the panel would land at
    // index 0, on top.
    auto* layout = static_cast<QVBoxLayout*>(centralWidget()->layout());
    // Under the stack of every tab's editor area (a single area is no item of the layout).
    layout->insertWidget(layout->indexOf(EditorStack) + 1, FindInFiles);
    FindInFiles->openMatch = [this](const std::string& path, int lineNo, int byteX, int length) {
        return OpenFindResult(path, lineNo, byteX, length);
    };
    FindInFiles->backToEditor = [this] { FocusEditor(); };
    FindInFiles->replaceAll = [this](const std::vector<TReplaceTarget>& files,
                                     std::size_t matches) { ReplaceInFiles(files, matches); };
    connect(MenuFindInFiles, &QAction::triggered, this, [this] { ShowFindInFiles(); });
    // The argument of StepResult means backwards: false for the next result, true for the previous
    // one.
    connect(MenuNextResult, &QAction::triggered, this, [this] { FindInFiles->StepResult(false); });
    connect(MenuPreviousResult, &QAction::triggered, this,
            [this] { FindInFiles->StepResult(true); });
}

void TQuillet::ShowFindInFiles() {
    std::string file = CurrentFileName();
    // A relative name is completed from the start directory: "src/a.cpp" with "/home/u" becomes
    // "/home/u/src/a.cpp". An empty name stays empty and is passed on as such.
    if (!file.empty() && file.front() != '/') file = startDirectory_ + "/" + file;
    const std::string folder = DefaultSearchFolder(file, startDirectory_);
    QString pattern;
    if (SynEdit().SelAvail()) {
        const std::string selected = SynEdit().SelText();
        // A selection that spans lines is not used as the pattern; the panel then gets an empty
        // one.
        if (selected.find_first_of("\r\n") == std::string::npos)
            pattern = QString::fromStdString(selected);
    }
    FindInFiles->Open(QFile::decodeName(QByteArray::fromStdString(folder)), pattern);
}

bool TQuillet::OpenFindResult(const std::string& path, int lineNo, int byteX, int length) {
    try {
        // OpenFiles switches to the file's tab when it is open already, else opens it in a new one.
        if (!SameFile(path, CurrentFileName())) OpenFiles({path});
    } catch (const std::exception& error) {
        dialogs_->ShowError(ErrorText(error));
    }
    UpdateCaption();
    // This test decides the result, not the absence of an exception: OpenFiles may return without
    // the wanted file being current, and the caret must not move in another document.
    if (!SameFile(path, CurrentFileName())) return false;
    TSynEdit& edit = SynEdit();
    const TSynEditStrings& lines = edit.TextView();
    if (lines.Count() == 0) return false;
    // The text may have changed since the search, so the position is fitted to it. Line numbers
    // start at 1 here and at 0 in LineBytes. The check for zero lines above matters, as clamp
    // needs its lower bound not to exceed the upper.
    const int y = std::clamp(lineNo, 1, lines.Count());
    // One past the last byte, counted from 1. For the line "abc" this is 4, so a match at byte 2
    // with length 5 runs from 2 to 4 instead of 7.
    const int lineEnd = int(lines.LineBytes(y - 1).size()) + 1;
    const TPoint start{std::clamp(byteX, 1, lineEnd), y};
    const TPoint end{std::clamp(byteX + length, 1, lineEnd), y};
    // The caret goes to the end of the match, with the match selected.
    edit.SetCaretAndSelection(end, start, end, smNormal);
    edit.ScrollCaretIntoView();
    FocusEditor();
    return true;
}

void TQuillet::ReplaceInFiles(const std::vector<TReplaceTarget>& files, std::size_t matches) {
    if (files.empty()) {
        ShowStatusMessage(QStringLiteral("Nothing to replace"));
        return;
    }
    const std::string question =
        "Replace " + std::to_string(matches) + (matches == 1 ? " match in " : " matches in ") +
        std::to_string(files.size()) + (files.size() == 1 ? " file?" : " files?") +
        " Each file is opened with its changes as one undo step; "
        "nothing is written until you save.";
    if (!dialogs_->Confirm(question)) return;
    // Pattern, options and replacement are read once, after the question is answered, so each file
    // in the loop gets the same ones.
    const TFindFilesQuery query = FindInFiles->Query();
    const std::string replacement = FindInFiles->replaceEdit->text().toStdString();
    std::size_t done = 0, replaced = 0;
    for (const TReplaceTarget& target : files) {
        try {
            // Opening the file makes it the current document, and SynEdit() below then returns its
            // editor. The session would otherwise work on the wrong text.
            if (!SameFile(target.path, CurrentFileName())) OpenFiles({target.path});
        } catch (const std::exception& error) {
            dialogs_->ShowError(ErrorText(error));
        }
        // The file would not open: the rest stay.
        if (!SameFile(target.path, CurrentFileName())) break;
        TSynEditFindSession session(SynEdit());
        session.SetPattern(query.pattern);
        session.SetOptions({query.matchCase, query.wholeWords, query.regex, false});
        session.SetReplacement(replacement);
        // Counts what was replaced in the editor's present text, which can differ from the number
        // in the question if the text has changed since the search.
        replaced += std::size_t(session.ReplaceAll(false));
        ++done;
    }
    UpdateCaption();
    FocusEditor();
    // A file counts as done even with no replacement in it. If the second of three files does not
    // open and the first had four matches, this reads "Replaced 4 matches in 1 of 3 files".
    ShowStatusMessage(QStringLiteral("Replaced %1 matches in %2 of %3 files")
                          .arg(replaced)
                          .arg(done)
                          .arg(files.size()));
}

} // namespace quillet
