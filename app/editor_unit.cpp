// The main window, built in code with every stored value of its form in one place.
#include "app/editor_unit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdlib>

#include <sys/stat.h>

#include "app/aboutUnit.h"
#include "app/editor_settings.h"
#include "app/findbar.h"
#include "app/images.h"
#include "app/run_command.h"
#include "app/settings.h"
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterBat.h"
#include "highlight/SynHighlighterCpp.h"
#include "highlight/SynHighlighterCss.h"
#include "platform/qt/eventguard.h"
#include "highlight/SynHighlighterSQL.h"
#include "highlight/SynHighlighterPas.h"
#include "highlight/SynHighlighterJava.h"
#include "highlight/SynHighlighterPHP.h"
#include "highlight/SynHighlighterPerl.h"
#include "highlight/SynHighlighterTeX.h"
#include "highlight/SynHighlighterUNIXShellScript.h"
#include "highlight/SynHighlighterIni.h"
#include "highlight/SynHighlighterPython.h"
#include "highlight/SynHighlighterVB.h"
#include "highlight/SynHighlighterXML.h"
#include "highlight/SynHighlighterHTML.h"
#include "highlight/SynHighlighterAny.h"
#include "platform/qt/hostwidget.h"

namespace quillet {
namespace {

constexpr int kLeft = 324;
constexpr int kTop = 154;
constexpr int kWidth = 716;
constexpr int kHeight = 441;

constexpr int kToolBarHeight = 48;
constexpr int kButtonWidth = 33;
constexpr int kButtonHeight = 42;
constexpr int kButtonTop = 2;
constexpr int kSeparatorWidth = 10;
constexpr int kPathWidth = 134;
constexpr int kExtWidth = 56;
constexpr int kIconSize = 46;

// The tool bar keeps the path box, the extension box and the icon at its right end.
class TToolBarPanel final : public QWidget {
public:
    using QWidget::QWidget;

    void SetRightControls(QWidget* path, QWidget* ext, QWidget* icon) {
        path_ = path;
        ext_ = ext;
        icon_ = icon;
        Place();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        Place();
    }

private:
    void Place() {
        if (!path_) return;
        const int right = width();
        icon_->setGeometry(right - kIconSize, (kToolBarHeight - kIconSize) / 2, kIconSize, kIconSize);
        ext_->setGeometry(right - kIconSize - kExtWidth, 0, kExtWidth, kToolBarHeight);
        path_->setGeometry(right - kIconSize - kExtWidth - kPathWidth, 0, kPathWidth, kToolBarHeight);
    }

    QWidget* path_ = nullptr;
    QWidget* ext_ = nullptr;
    QWidget* icon_ = nullptr;
};

} // namespace

namespace {

std::vector<std::string> ToBytes(const QStringList& arguments) {
    std::vector<std::string> out;
    for (const QString& argument : arguments) out.push_back(argument.toStdString());
    return out;
}

} // namespace

TQuillet::TQuillet(const QStringList& arguments, QWidget* parent, std::unique_ptr<TQuilletDialogs> dialogs)
    : TQuillet(ToBytes(arguments), parent, std::move(dialogs)) {}

TQuillet::TQuillet(std::vector<std::string> arguments, QWidget* parent, std::unique_ptr<TQuilletDialogs> dialogs)
    : QMainWindow(parent), dialogs_(dialogs ? std::move(dialogs) : std::make_unique<TQtDialogs>(this)) {
    setObjectName(QStringLiteral("Quillet"));
    setWindowTitle(QStringLiteral("Quillet"));
    setWindowIcon(ProgramIcon());
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    BuildMenus();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);
    BuildToolBar();
    layout->addWidget(ToolBar1);
    BuildRunMenu();
    BuildEditor();
    layout->addWidget(Editor, 1);

    // Find and replace: the bar under the editor; Find, Replace, the Find button and the search
    // entries of the Edit menu open it or repeat its search.
    FindBar = new TFindBar(*synEdit_, *Editor, central);
    layout->addWidget(FindBar);
    MenuFindNext = MenuItem2->addAction(QStringLiteral("Find Next"));
    MenuFindNext->setObjectName(QStringLiteral("MenuFindNext"));
    MenuFindNext->setShortcut(QKeySequence(Qt::Key_F3));
    MenuFindPrevious = MenuItem2->addAction(QStringLiteral("Find Previous"));
    MenuFindPrevious->setObjectName(QStringLiteral("MenuFindPrevious"));
    MenuFindPrevious->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    MenuGoToLine = MenuItem2->addAction(QStringLiteral("Go to Line\u2026"));
    MenuGoToLine->setObjectName(QStringLiteral("MenuGoToLine"));
    MenuGoToLine->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(MenuItem10, &QAction::triggered, FindBar, &TFindBar::OpenFind);
    connect(MenuItem26, &QAction::triggered, FindBar, &TFindBar::OpenReplace);
    connect(MenuFindNext, &QAction::triggered, FindBar, &TFindBar::FindNext);
    connect(MenuFindPrevious, &QAction::triggered, FindBar, &TFindBar::FindPrevious);
    connect(MenuGoToLine, &QAction::triggered, FindBar, &TFindBar::OpenGoToLine);
    connect(btnFind, &QToolButton::clicked, FindBar, &TFindBar::OpenFind);

    // Tab order: the tool bar's boxes (extension box first), then the editor.
    setTabOrder(editExt, editPath);
    setTabOrder(editPath, Editor);

    setGeometry(kLeft, kTop, kWidth, kHeight);
    BuildPreferenceEntries(); // after the stored geometry: the kept one wins
    // The user can type at once: the editor, not the first box of the tab order, has the focus
    // when the window opens.
    FocusEditor();
    startDirectory_ = CurrentDirectory();
    try {
        FormCreate(arguments);
    } catch (const std::exception& error) {
        dialogs_->ShowError(ErrorText(error));
    }
    if (std::optional<std::string> problem = TSettingsStore::Instance().TakeLoadProblem()) dialogs_->ShowError(*problem);
}

void TQuillet::FocusEditor() { Editor->setFocus(Qt::OtherFocusReason); }

void TQuillet::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FocusEditor();
}

void TQuillet::Guarded(void (TQuillet::*command)(), bool fileCommand) {
    try {
        (this->*command)();
    } catch (const std::exception& error) {
        dialogs_->ShowError(ErrorText(error));
    }
    if (fileCommand) FocusEditor();
}

void TQuillet::ConnectCommand(QObject* sender, bool isAction, void (TQuillet::*command)()) {
    const bool fileCommand = command == &TQuillet::btnNewClick || command == &TQuillet::MenuItem12Click ||
                             command == &TQuillet::btnOpenClick || command == &TQuillet::btnSaveClick ||
                             command == &TQuillet::btnSaveAsClick;
    auto run = [this, command, fileCommand] { Guarded(command, fileCommand); };
    if (isAction)
        connect(static_cast<QAction*>(sender), &QAction::triggered, this, run);
    else
        connect(static_cast<QToolButton*>(sender), &QToolButton::clicked, this, run);
}

TQuillet::~TQuillet() = default;

void TQuillet::BuildToolBar() {
    auto* toolBar = new TToolBarPanel(centralWidget());
    ToolBar1 = toolBar;
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(kToolBarHeight);

    auto button = [this](const char* name, int left, int imageIndex, void (TQuillet::*handler)()) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(left, kButtonTop, kButtonWidth, kButtonHeight);
        b->setIcon(ToolImage(imageIndex));
        b->setIconSize(QSize(32, 32));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        if (handler) ConnectCommand(b, false, handler);
        return b;
    };
    auto separator = [this](const char* name, int left) {
        auto* s = new QFrame(ToolBar1);
        s->setObjectName(QLatin1String(name));
        s->setFrameShape(QFrame::VLine);
        s->setFrameShadow(QFrame::Sunken);
        s->setGeometry(left, kButtonTop, kSeparatorWidth, kButtonHeight);
        return s;
    };

    btnNew = button("btnNew", 1, 0, &TQuillet::btnNewClick);
    btnOpen = button("btnOpen", 37, 1, &TQuillet::btnOpenClick);
    btnSave = button("btnSave", 73, 2, &TQuillet::btnSaveClick);
    btnSaveAs = button("btnSaveAs", 109, 3, &TQuillet::btnSaveAsClick);
    ToolButton13 = separator("ToolButton13", 145);
    btnUndo = button("btnUndo", 155, 5, &TQuillet::btnUndoClick);
    btnRedo = button("btnRedo", 191, 4, &TQuillet::btnRedoClick);
    ToolButton14 = separator("ToolButton14", 227);
    btnRun = button("btnRun", 237, 12, &TQuillet::btnRunClick);
    ToolButton16 = separator("ToolButton16", 273);
    btnCut = button("btnCut", 283, 7, &TQuillet::btnCutClick);
    btnCopy = button("btnCopy", 319, 6, &TQuillet::btnCopyClick);
    btnPaste = button("btnPaste", 355, 8, &TQuillet::btnPasteClick);
    btnFind = button("btnFind", 391, 9, nullptr); // stored without a handler
    ToolButton15 = separator("ToolButton15", 427);
    btnExit = button("btnExit", 437, 11, &TQuillet::btnExitClick);

    editPath = new QLineEdit(ToolBar1);
    editPath->setObjectName(QStringLiteral("editPath"));
    editPath->setAlignment(Qt::AlignCenter);
    editExt = new QLineEdit(ToolBar1);
    editExt->setObjectName(QStringLiteral("editExt"));
    connect(editPath, &QLineEdit::textChanged, this, [this] { Guarded(&TQuillet::editExtChange, false); });
    connect(editExt, &QLineEdit::textChanged, this, [this] { Guarded(&TQuillet::editExtChange, false); });
    Image1 = new QLabel(ToolBar1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(ProgramIcon().pixmap(kIconSize, kIconSize));
    toolBar->SetRightControls(editPath, editExt, Image1);
}

void TQuillet::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    auto menu = [bar](const char* name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    // Shortcuts are bound as explicit chords; entries without a handler are shown, enabled,
    // and do nothing.
    auto entry = [this](QMenu* m, const char* name, const QString& caption, const QKeySequence& shortcut,
                        void (TQuillet::*handler)()) {
        QAction* action = m->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        if (handler) ConnectCommand(action, true, handler);
        return action;
    };
    auto line = [](QMenu* m, const char* name) {
        QAction* action = m->addSeparator();
        action->setObjectName(QLatin1String(name));
        return action;
    };

    MenuItem1 = menu("MenuItem1", QStringLiteral("File"));
    MenuItem12 = entry(MenuItem1, "MenuItem12", QStringLiteral("New"), QKeySequence(Qt::CTRL | Qt::Key_N), &TQuillet::btnNewClick);
    MenuItem13 = line(MenuItem1, "MenuItem13");
    MenuItem14 = entry(MenuItem1, "MenuItem14", QStringLiteral("Open"), QKeySequence(Qt::CTRL | Qt::Key_O), &TQuillet::btnOpenClick);
    MenuItem16 = entry(MenuItem1, "MenuItem16", QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S), &TQuillet::btnSaveClick);
    MenuItem17 = entry(MenuItem1, "MenuItem17", QStringLiteral("Save As"), QKeySequence(), &TQuillet::btnSaveAsClick);
    MenuItem19 = line(MenuItem1, "MenuItem19");
    MenuItem20 = entry(MenuItem1, "MenuItem20", QStringLiteral("Exit"), QKeySequence(Qt::CTRL | Qt::Key_Q), &TQuillet::btnExitClick);

    MenuItem2 = menu("MenuItem2", QStringLiteral("Edit"));
    MenuItem3 = entry(MenuItem2, "MenuItem3", QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), &TQuillet::btnUndoClick);
    MenuItem4 = entry(MenuItem2, "MenuItem4", QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &TQuillet::btnRedoClick);
    MenuItem5 = line(MenuItem2, "MenuItem5");
    MenuItem6 = entry(MenuItem2, "MenuItem6", QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X), &TQuillet::btnCutClick);
    MenuItem7 = entry(MenuItem2, "MenuItem7", QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), &TQuillet::btnCopyClick);
    MenuItem8 = entry(MenuItem2, "MenuItem8", QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), &TQuillet::btnPasteClick);
    MenuItem9 = line(MenuItem2, "MenuItem9");
    MenuItem10 = entry(MenuItem2, "MenuItem10", QStringLiteral("Find"), QKeySequence(Qt::CTRL | Qt::Key_F), nullptr);
    MenuItem26 = entry(MenuItem2, "MenuItem26", QStringLiteral("Replace"), QKeySequence(Qt::CTRL | Qt::Key_R), nullptr);

    MenuItem21 = menu("MenuItem21", QStringLiteral("Help"));
    MenuItem22 = entry(MenuItem21, "MenuItem22", QStringLiteral("Website"), QKeySequence(), nullptr);
    MenuItem23 = entry(MenuItem21, "MenuItem23", QStringLiteral("Forum"), QKeySequence(), nullptr);
    MenuItem24 = line(MenuItem21, "MenuItem24");
    MenuItem25 = entry(MenuItem21, "MenuItem25", QStringLiteral("About"), QKeySequence(Qt::Key_F1), &TQuillet::MenuItem25Click);
}

void TQuillet::BuildEditor() {
    Editor = new QuilletHostWidget(centralWidget());
    Editor->setObjectName(QStringLiteral("Editor"));
    SynCppSyn1 = std::make_unique<TSynCppSyn>();
    ApplyHighlighterFormSettings(*SynCppSyn1);
    SynCssSyn1 = std::make_unique<TSynCssSyn>();
    ApplyHighlighterFormSettings(*SynCssSyn1);
    SynSQLSyn1 = std::make_unique<TSynSQLSyn>();
    ApplyHighlighterFormSettings(*SynSQLSyn1);
    SynFreePascalSyn1 = std::make_unique<TSynFreePascalSyn>();
    ApplyHighlighterFormSettings(*SynFreePascalSyn1);
    SynJavaSyn1 = std::make_unique<TSynJavaSyn>();
    ApplyHighlighterFormSettings(*SynJavaSyn1);
    SynPerlSyn1 = std::make_unique<TSynPerlSyn>();
    ApplyHighlighterFormSettings(*SynPerlSyn1);
    SynPHPSyn1 = std::make_unique<TSynPHPSyn>();
    ApplyHighlighterFormSettings(*SynPHPSyn1);
    SynUNIXShellScriptSyn1 = std::make_unique<TSynUNIXShellScriptSyn>();
    ApplyHighlighterFormSettings(*SynUNIXShellScriptSyn1);
    SynTeXSyn1 = std::make_unique<TSynTeXSyn>();
    ApplyHighlighterFormSettings(*SynTeXSyn1);
    SynBatSyn1 = std::make_unique<TSynBatSyn>();
    ApplyHighlighterFormSettings(*SynBatSyn1);
    SynPythonSyn1 = std::make_unique<TSynPythonSyn>();
    ApplyHighlighterFormSettings(*SynPythonSyn1);
    SynVBSyn1 = std::make_unique<TSynVBSyn>();
    ApplyHighlighterFormSettings(*SynVBSyn1);
    SynIniSyn1 = std::make_unique<TSynIniSyn>();
    ApplyHighlighterFormSettings(*SynIniSyn1);
    SynXMLSyn1 = std::make_unique<TSynXMLSyn>();
    ApplyHighlighterFormSettings(*SynXMLSyn1);
    SynHTMLSyn1 = std::make_unique<TSynHTMLSyn>();
    ApplyHighlighterFormSettings(*SynHTMLSyn1);
    SynIxoSyn1 = std::make_unique<TSynAnySyn>();
    ApplyHighlighterFormSettings(*SynIxoSyn1);
    synEdit_ = std::make_unique<TSynEdit>(*Editor);
    ApplyEditorFormSettings(*synEdit_, *Editor);
}

void TQuillet::FormCreate(const std::vector<std::string>& arguments) {
    // The first argument names a file to open at start; further arguments are ignored.
    if (!arguments.empty()) LoadFile(arguments.front());
}

bool TQuillet::MayDiscard(const char* question) {
    return !synEdit_->Modified() || dialogs_->Confirm(question);
}

bool TQuillet::FormClose() {
    return terminating_ || MayDiscard("Are you sure you want to exit?  You will lose any unsaved work.");
}

void TQuillet::closeEvent(QCloseEvent* event) {
    if (!FormClose()) {
        event->ignore();
        return;
    }
    event->accept();
    RememberCurrentFile();
    KeepGeometry();
    terminating_ = true;
    // Another top-level window (the About window) may still be visible: end the program here.
    QCoreApplication::quit();
}

std::string TQuillet::ExtractFileExt(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return {};
    return path.substr(dot);
}

void TQuillet::SetHighlightLang(const std::string& ext) {
    // Tested top to bottom, the first row holding the extension wins; compared byte for byte,
    // so an extension in capitals matches nothing and leaves the highlighter attached.
    struct Row {
        std::initializer_list<const char*> extensions;
        TSynCustomHighlighter* highlighter;
    };
    const Row table[] = {
        {{".py"}, SynPythonSyn1.get()},
        {{".c", ".h", ".cpp", ".hpp", ".cxx", ".hxx"}, SynCppSyn1.get()},
        {{".css"}, SynCssSyn1.get()},
        {{".html"}, SynHTMLSyn1.get()},
        {{".xml"}, SynXMLSyn1.get()},
        {{".bas", ".vb"}, SynVBSyn1.get()},
        {{".sql"}, SynSQLSyn1.get()},
        {{".bat"}, SynBatSyn1.get()},
        {{".pas", ".pp"}, SynFreePascalSyn1.get()},
        {{".ini"}, SynIniSyn1.get()},
        {{".java"}, SynJavaSyn1.get()},
        {{".pl", ".pm"}, SynPerlSyn1.get()},
        {{".php"}, SynPHPSyn1.get()},
        {{".tex"}, SynTeXSyn1.get()},
        {{".sh"}, SynUNIXShellScriptSyn1.get()},
        {{".ixo"}, SynIxoSyn1.get()},
    };
    for (const Row& row : table)
        if (std::find(row.extensions.begin(), row.extensions.end(), ext) != row.extensions.end()) {
            synEdit_->SetHighlighter(row.highlighter);
            break;
        }
    const QString text = DisplayPath(ext);
    if (editExt->text() != text) editExt->setText(text);
}

bool TQuillet::LoadFile(const std::string& path) {
    RememberCurrentFile();
    try {
        const std::unique_ptr<TLoadProgress> progress = dialogs_->StartLoadProgress(path);
        TSynLoadProgress report;
        if (progress) report = [&progress](std::int64_t done, std::int64_t total) { return progress->Update(done, total); };
        synEdit_->Lines().LoadFromFile(path, report);
    } catch (const ESynFileLoadCancelled&) {
        return false;
    } catch (const ESynError& e) {
        dialogs_->ShowError(e.Message());
        return false;
    }
    SetHighlightLang(ExtractFileExt(path));
    currentFileName_ = path;
    FileNamed(path, true);
    return true;
}

bool TQuillet::SaveTo(const std::string& path) {
    try {
        synEdit_->Lines().SaveToFile(path);
    } catch (const ESynError& e) {
        dialogs_->ShowError(e.Message());
        return false;
    }
    return true;
}

void TQuillet::CreateNewFile() {
    if (!MayDiscard("Are you sure you want to create a new file?  You will lose any unsaved work.")) return;
    RememberCurrentFile();
    synEdit_->SetModified(false);
    try {
        synEdit_->ClearText();
    } catch (const std::bad_alloc&) {
        // The undo step of a text too large to copy does not fit; the user agreed to lose the
        // text, so it goes without one.
    }
    synEdit_->Lines().Clear();
    // Forget the old name, so that the next Save asks for one rather than overwriting the file
    // that was open before with unrelated text.
    currentFileName_.clear();
    FileNamed({}, false);
}

bool TQuillet::file_save() {
    struct stat info {};
    if (!currentFileName_.empty() && ::stat(currentFileName_.c_str(), &info) == 0) return SaveTo(currentFileName_);
    return file_saveas();
}

bool TQuillet::file_saveas() {
    const std::optional<std::string> path = dialogs_->SaveFileName();
    if (!path) return true;
    if (!SaveTo(*path)) return false;
    currentFileName_ = *path;
    SetHighlightLang(ExtractFileExt(*path));
    FileNamed(*path, false);
    return true;
}

void TQuillet::btnNewClick() { CreateNewFile(); }
void TQuillet::MenuItem12Click() { CreateNewFile(); }

void TQuillet::btnOpenClick() {
    if (!MayDiscard("Are you sure you want to load another file?  You will lose any unsaved work.")) return;
    const std::optional<std::string> path = dialogs_->OpenFileName();
    if (!path) return; // cancelled: text and modified flag stay as they were
    // Only a text that was really replaced counts as unmodified.
    if (LoadFile(*path)) synEdit_->SetModified(false);
}

void TQuillet::btnSaveClick() { file_save(); }
void TQuillet::btnSaveAsClick() { file_saveas(); }

void TQuillet::btnExitClick() {
    if (!MayDiscard("Are you sure you want to exit?  You will lose any unsaved work.")) return;
    terminating_ = true;
    close();
    QCoreApplication::quit();
}

// Language selection; the Run command is in app/editor_run.cpp.
void TQuillet::editExtChange() { SetHighlightLang(editExt->text().toStdString()); }

// The editing commands call the editor control's operations of the same meaning.
void TQuillet::btnUndoClick() { synEdit_->Undo(); }
void TQuillet::btnRedoClick() { synEdit_->Redo(); }
void TQuillet::btnCutClick() { synEdit_->CutToClipboard(); }
void TQuillet::btnCopyClick() { synEdit_->CopyToClipboard(); }
void TQuillet::btnPasteClick() { synEdit_->PasteFromClipboard(); }

void TQuillet::MenuItem25Click() {
    if (!aboutForm_) return;
    aboutForm_->ShowInFront();
}

} // namespace quillet
