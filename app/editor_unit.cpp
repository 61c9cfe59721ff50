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
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <new>

#include <sys/stat.h>

#include "app/aboutUnit.h"
#include "app/editor_settings.h"
#include "app/file_watch.h"
#include "app/findbar.h"
#include "app/images.h"
#include "app/recovery.h"
#include "app/run_command.h"
#include "app/settings.h"
#include "app/status_bar.h"
#include "app/window_title.h"
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterLanguages.h"
#include "highlight/SynLanguageRecognition.h"
#include "platform/qt/eventguard.h"
#include "platform/qt/hostwidget.h"

namespace quillet {
namespace {

constexpr int kToolBarHeight = 48;
constexpr int kButtonWidth = 33;
constexpr int kButtonHeight = 42;
constexpr int kButtonTop = 2;
constexpr int kSeparatorWidth = 10;
constexpr int kPathWidth = 134;
constexpr int kExtWidth = 56;
constexpr int kIconSize = 46;
constexpr int kBoxGap = 4;
constexpr int kBoxPadding = 16;

struct TBoxWidths {
    int path;
    int ext;
};

// The two boxes' widths in `room` pixels: their preferred widths when they fit, else at least
// their stored widths with the rest shared out, else both shrunk alike; 0 hides a box.
TBoxWidths BoxWidths(int room, int preferredPath, int preferredExt) {
    constexpr int kNarrowest = 16;
    room = std::max(room, 0);
    if (room >= preferredPath + preferredExt) return {preferredPath, preferredExt};
    if (room >= kPathWidth + kExtWidth) {
        const int extra = room - kPathWidth - kExtWidth;
        const int wantPath = preferredPath - kPathWidth, wantExt = preferredExt - kExtWidth;
        const int toPath = wantPath + wantExt > 0 ? extra * wantPath / (wantPath + wantExt) : 0;
        return {kPathWidth + toPath, kExtWidth + (extra - toPath)};
    }
    int path = room * kPathWidth / (kPathWidth + kExtWidth);
    int ext = room - path;
    if (path < kNarrowest) path = 0;
    if (ext < kNarrowest) ext = 0;
    return {path, ext};
}

// The tool bar keeps the path box, the extension box and the icon at its right end.
class TToolBarPanel final : public QWidget {
public:
    using QWidget::QWidget;

    // The boxes keep clear of everything up to `lastButton`'s right edge.
    void SetRightControls(QWidget* path, QWidget* ext, QWidget* icon, QWidget* lastButton) {
        path_ = path;
        ext_ = ext;
        icon_ = icon;
        lastButton_ = lastButton;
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
        icon_->setGeometry(right - kIconSize, (kToolBarHeight - kIconSize) / 2, kIconSize,
                           kIconSize);
        const TBoxWidths widths =
            BoxWidths(right - kIconSize - (lastButton_->geometry().right() + 1 + kBoxGap),
                      PreferredWidth(path_, kPathWidth), PreferredWidth(ext_, kExtWidth));
        ext_->setGeometry(right - kIconSize - widths.ext, 0, widths.ext, kToolBarHeight);
        path_->setGeometry(right - kIconSize - widths.ext - widths.path, 0, widths.path,
                           kToolBarHeight);
        ext_->setVisible(widths.ext > 0);
        path_->setVisible(widths.path > 0);
    }

    // Wide enough for the box's placeholder, never narrower than its stored width.
    static int PreferredWidth(QWidget* box, int storedWidth) {
        const auto* edit = static_cast<QLineEdit*>(box);
        return std::max(storedWidth,
                        edit->fontMetrics().horizontalAdvance(edit->placeholderText()) +
                            kBoxPadding);
    }

    QWidget* lastButton_ = nullptr;
    QWidget* path_ = nullptr;
    QWidget* ext_ = nullptr;
    QWidget* icon_ = nullptr;
};

} // namespace

namespace {

std::vector<std::string> ToBytes(const QStringList& arguments) {
    std::vector<std::string> out;
    for (const QString& argument : arguments)
        out.push_back(argument.toStdString());
    return out;
}

} // namespace

TQuillet::TQuillet(const QStringList& arguments, QWidget* parent,
                   std::unique_ptr<TQuilletDialogs> dialogs)
    : TQuillet(ToBytes(arguments), parent, std::move(dialogs)) {}

TQuillet::TQuillet(std::vector<std::string> arguments, QWidget* parent,
                   std::unique_ptr<TQuilletDialogs> dialogs)
    : QMainWindow(parent),
      dialogs_(dialogs ? std::move(dialogs) : std::make_unique<TQtDialogs>(this)) {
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
    BuildEditor();
    BuildRunMenu();
    layout->addWidget(EditorStack, 1);

    // Find and replace: the bar under the editor; Find, Replace, the Find button and the search
    // entries of the Edit menu open it or repeat its search.
    FindBar = new TFindBar(*doc_->edit, *Editor, central);
    layout->addWidget(FindBar);
    // Recovered texts, journal warnings and files changed on disk: the bar above the editor.
    MessageBar = new TMessageBar(central);
    layout->insertWidget(layout->indexOf(EditorStack), MessageBar);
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
    // Find in Files: the Search menu and the results panel (editor_find_in_files.cpp).
    BuildFindInFiles();

    // Tab order: the tool bar's boxes (extension box first), then the editor.
    setTabOrder(editExt, editPath);
    setTabOrder(editPath, Editor);
    BuildWindowAids();
    // The file's encoding and line-ending fields come last, at the status bar's right end.
    BuildFileFormat();
    // The tabs, above the messages; the first document is followed like every later one.
    BuildDocumentTabs();
    layout->insertWidget(layout->indexOf(MessageBar), DocumentTabs);
    FollowDocument(*doc_);
    PlaceOnScreen();
    BuildPreferenceEntries(); // after the opening geometry: the kept one wins
    BuildLanguageServerKeys();
    // The user can type at once: the editor, not the first box of the tab order, has the focus
    // when the window opens.
    FocusEditor();
    startDirectory_ = CurrentDirectory();
    try {
        FormCreate(arguments);
    } catch (const std::exception& error) {
        dialogs_->ShowError(ErrorText(error));
    }
    if (std::optional<std::string> problem = TSettingsStore::Instance().TakeLoadProblem())
        dialogs_->ShowError(*problem);
}

void TQuillet::FocusEditor() {
    Editor->setFocus(Qt::OtherFocusReason);
}

// Also runs when the window system shows the window again, for example after it was minimised, so
// the focus returns to the editor then too.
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
    UpdateCaption();
    if (fileCommand) FocusEditor();
}

void TQuillet::ConnectCommand(QObject* sender, bool isAction, void (TQuillet::*command)()) {
    const bool fileCommand =
        command == &TQuillet::btnNewClick || command == &TQuillet::MenuItem12Click ||
        command == &TQuillet::btnOpenClick || command == &TQuillet::btnSaveClick ||
        command == &TQuillet::btnSaveAsClick;
    auto run = [this, command, fileCommand] { Guarded(command, fileCommand); };
    if (isAction)
        connect(static_cast<QAction*>(sender), &QAction::triggered, this, run);
    else
        connect(static_cast<QToolButton*>(sender), &QToolButton::clicked, this, run);
}

TQuillet::~TQuillet() {
    // The status bar follows the editor control, which goes before the window's widgets do.
    delete statusFields_;
    statusFields_ = nullptr;
    // The controls go before the find bar and the highlighters; the find bar's session is over
    // the current one and touches nothing of it on the way.
    DropLanguageServerTools();
    documents_.clear();
    doc_ = nullptr;
}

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
    connect(editPath, &QLineEdit::textChanged, this,
            [this] { Guarded(&TQuillet::editExtChange, false); });
    connect(editExt, &QLineEdit::textChanged, this,
            [this] { Guarded(&TQuillet::editExtChange, false); });
    Image1 = new QLabel(ToolBar1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(ProgramIcon().pixmap(kIconSize, kIconSize));
    toolBar->SetRightControls(editPath, editExt, Image1, btnExit);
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
    auto entry = [this](QMenu* m, const char* name, const QString& caption,
                        const QKeySequence& shortcut, void (TQuillet::*handler)()) {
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
    MenuItem12 = entry(MenuItem1, "MenuItem12", QStringLiteral("New"),
                       QKeySequence(Qt::CTRL | Qt::Key_N), &TQuillet::btnNewClick);
    MenuItem13 = line(MenuItem1, "MenuItem13");
    MenuItem14 = entry(MenuItem1, "MenuItem14", QStringLiteral("Open"),
                       QKeySequence(Qt::CTRL | Qt::Key_O), &TQuillet::btnOpenClick);
    MenuItem16 = entry(MenuItem1, "MenuItem16", QStringLiteral("Save"),
                       QKeySequence(Qt::CTRL | Qt::Key_S), &TQuillet::btnSaveClick);
    MenuItem17 = entry(MenuItem1, "MenuItem17", QStringLiteral("Save As"),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &TQuillet::btnSaveAsClick);
    MenuItem19 = line(MenuItem1, "MenuItem19");
    MenuItem20 = entry(MenuItem1, "MenuItem20", QStringLiteral("Exit"),
                       QKeySequence(Qt::CTRL | Qt::Key_Q), &TQuillet::btnExitClick);

    MenuItem2 = menu("MenuItem2", QStringLiteral("Edit"));
    MenuItem3 = entry(MenuItem2, "MenuItem3", QStringLiteral("Undo"),
                      QKeySequence(Qt::CTRL | Qt::Key_Z), &TQuillet::btnUndoClick);
    MenuItem4 = entry(MenuItem2, "MenuItem4", QStringLiteral("Redo"),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &TQuillet::btnRedoClick);
    MenuItem5 = line(MenuItem2, "MenuItem5");
    MenuItem6 = entry(MenuItem2, "MenuItem6", QStringLiteral("Cut"),
                      QKeySequence(Qt::CTRL | Qt::Key_X), &TQuillet::btnCutClick);
    MenuItem7 = entry(MenuItem2, "MenuItem7", QStringLiteral("Copy"),
                      QKeySequence(Qt::CTRL | Qt::Key_C), &TQuillet::btnCopyClick);
    MenuItem8 = entry(MenuItem2, "MenuItem8", QStringLiteral("Paste"),
                      QKeySequence(Qt::CTRL | Qt::Key_V), &TQuillet::btnPasteClick);
    MenuItem9 = line(MenuItem2, "MenuItem9");
    MenuItem10 = entry(MenuItem2, "MenuItem10", QStringLiteral("Find"),
                       QKeySequence(Qt::CTRL | Qt::Key_F), nullptr);
    MenuItem26 = entry(MenuItem2, "MenuItem26", QStringLiteral("Replace"),
                       QKeySequence(Qt::CTRL | Qt::Key_R), nullptr);

    MenuItem21 = menu("MenuItem21", QStringLiteral("Help"));
    MenuItem22 =
        entry(MenuItem21, "MenuItem22", QStringLiteral("Website"), QKeySequence(), nullptr);
    MenuItem23 = entry(MenuItem21, "MenuItem23", QStringLiteral("Forum"), QKeySequence(), nullptr);
    MenuItem24 = line(MenuItem21, "MenuItem24");
    MenuItem25 = entry(MenuItem21, "MenuItem25", QStringLiteral("About"), QKeySequence(Qt::Key_F1),
                       &TQuillet::MenuItem25Click);
}

void TQuillet::BuildEditor() {
    // One set of highlighter components serves every document: each keeps its ranges in the
    // lines of the text it is attached to.
    for (const TSynLanguageEntry& language : AllLanguages()) {
        languageHighlighters_.push_back(language.make());
        language.applyStoredSettings(*languageHighlighters_.back());
    }
    EditorStack = new QStackedWidget(centralWidget());
    EditorStack->setObjectName(QStringLiteral("EditorStack"));
    documents_.push_back(std::make_unique<TDocument>(*EditorStack));
    doc_ = documents_.back().get();
    doc_->announced = true; // there from the start: the parts following documents find it
    Editor = doc_->host;
    EditorStack->addWidget(Editor);
    ApplyEditorFormSettings(*doc_->edit, *Editor);
}

void TQuillet::FormCreate(const std::vector<std::string>& arguments) {
    // Each argument names a file to open at start, as a tab. A name of a file that does not
    // exist yet opens an empty text with it.
    if (arguments.empty()) return;
    OpenFiles(arguments);
    // The first file named is the one the user looks at first.
    SetCurrentDocument(0);
}

std::string TQuillet::SaveChangesQuestion(const std::string& fileName, const char* action) {
    std::string name = "Untitled";
    if (!fileName.empty()) {
        const std::size_t slash = fileName.find_last_of('/');
        name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    }
    return "Save the changes to \"" + name + "\" before " + action + "?";
}

bool TQuillet::MayDiscard(const char* action) {
    if (!doc_->edit->Modified()) return true;
    switch (dialogs_->AskSaveChanges(SaveChangesQuestion(doc_->fileName, action))) {
    case TSaveChangesAnswer::Save:
        return file_save();
    case TSaveChangesAnswer::DontSave:
        return true;
    case TSaveChangesAnswer::Cancel:
        break;
    }
    return false;
}

bool TQuillet::FormClose() {
    return terminating_ || MayDiscardAll("closing");
}

void TQuillet::closeEvent(QCloseEvent* event) {
    if (!FormClose()) {
        event->ignore();
        return;
    }
    event->accept();
    if (KeepsSession) SaveSession();
    for (const auto& document : documents_)
        RememberFile(*document);
    KeepGeometry();
    terminating_ = true;
    for (const auto& document : documents_)
        emit DocumentClosing(*document->edit, document->fileName);
    // The user saved or gave the changes up: nothing is left to recover.
    for (const auto& document : documents_)
        if (document->recovery) document->recovery->Discard();
    // Another top-level window (the About window) may still be visible: end the program here,
    // unless another main window still holds a text.
    if (!OtherWindowOpen()) QCoreApplication::quit();
}

TSynCustomHighlighter* TQuillet::LanguageHighlighter(std::string_view name) const {
    const std::span<const TSynLanguageEntry> languages = AllLanguages();
    for (std::size_t i = 0; i < languages.size() && i < languageHighlighters_.size(); ++i)
        if (name == languages[i].name) return languageHighlighters_[i].get();
    throw std::out_of_range("no highlighter component named " + std::string(name));
}

// The result includes the dot. "x.tar.gz" gives ".gz" and ".profile" gives ".profile". In
// "/a.b/readme" the last dot, at 2, lies before the last separator, at 4, so it belongs to the
// folder and the result is empty.
std::string TQuillet::ExtractFileExt(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return {};
    return path.substr(dot);
}

void TQuillet::SetHighlightLang(const std::string& ext) {
    // The table's rows in their order, the first holding the extension wins; compared byte for
    // byte, so an extension in capitals matches nothing and leaves the highlighter attached.
    if (const std::optional<std::size_t> language = LanguageForExtension(ext))
        doc_->edit->SetHighlighter(languageHighlighters_[*language].get());
    const QString text = DisplayPath(ext);
    if (editExt->text() != text) editExt->setText(text);
    if (statusFields_) statusFields_->ScheduleRefresh();
}

void TQuillet::SetHighlightLangForFile(const std::string& path) {
    const std::string ext = ExtractFileExt(path);
    // The loaded text's first line, read where the store keeps it.
    TSynEditLines& lines = doc_->edit->Lines();
    const std::string_view firstLine = lines.Count() > 0 ? lines.LineBytes(0) : std::string_view();
    const std::optional<std::size_t> language = LanguageForFile(path, firstLine);
    // The box keeps meaning "the language of this extension": a file the table's extensions do
    // not select shows the extension its language's menu entry writes.
    doc_->recognisedExtension.clear();
    doc_->recognisedFile.clear();
    if (language && LanguageForExtension(ext) != language) {
        doc_->recognisedExtension = AllLanguages()[*language].menuExtension;
        doc_->recognisedFile = path;
        SetHighlightLang(doc_->recognisedExtension);
    } else {
        SetHighlightLang(ext);
    }
}

bool TQuillet::LoadFile(const std::string& path) {
    RememberCurrentFile();
    // The old text's journal does not take the load; it goes once the new text is in.
    TRecovery::TPause pause(doc_->recovery.get());
    try {
        const std::unique_ptr<TLoadProgress> progress = dialogs_->StartLoadProgress(path);
        TSynLoadProgress report;
        if (progress)
            report = [&progress](std::int64_t done, std::int64_t total) {
                return progress->Update(done, total);
            };
        doc_->edit->Lines().LoadFromFile(path, report);
        SetHighlightLangForFile(path);
    } catch (const ESynFileLoadCancelled&) {
        return false;
    } catch (const ESynError& e) {
        dialogs_->ShowError(e.Message());
        return false;
    } catch (const std::bad_alloc&) {
        // The read itself fails without touching the text; this is what came after it (the
        // views, the highlighter), which the text of the file no longer fits beside. A text
        // half set up is not left behind: the window goes back to an empty one. At start-up
        // this runs outside the event loop, where nothing else would catch it.
        try {
            doc_->edit->SetHighlighter(nullptr);
            doc_->edit->Lines().Clear();
        } catch (const std::bad_alloc&) {
        }
        doc_->edit->SetModified(false);
        doc_->fileName.clear();
        dialogs_->ShowError("Not enough memory to open \"" + path + "\"");
        return false;
    }
    TextIsFile(path);
    doc_->fileName = path;
    TextMatchesFile();
    doc_->newFileName = false;
    doc_->textFromFile = true;
    ShowFileFormat();
    FileNamed(path, true);
    UpdateTab(*doc_);
    if (doc_->announced) emit DocumentFileChanged(*doc_->edit, path);
    return true;
}

bool TQuillet::SaveTo(const std::string& path) {
    try {
        ApplyEditorConfigBeforeSave(path);
        doc_->edit->Lines().SaveToFile(path);
        // The file now holds the text: nothing is unsaved, so no question claims otherwise.
        doc_->edit->SetModified(false);
        TextIsFile(path);
    } catch (const ESynError& e) {
        dialogs_->ShowError(e.Message());
        return false;
    }
    if (path == doc_->fileName) doc_->newFileName = false;
    ShowFileFormat();
    TextMatchesFile(true);
    const std::size_t slash = path.find_last_of('/');
    ShowStatusMessage(QStringLiteral("Saved ") +
                      EscapedFileName(slash == std::string::npos ? path : path.substr(slash + 1)));
    emit DocumentSaved(*doc_->edit, path);
    return true;
}

void TQuillet::CreateNewFile() {
    // Each new text is a tab of its own; the others stay as they are.
    AddDocument();
    {
        // No line at all, as an emptied text has: the new text's journal starts from nothing.
        TRecovery::TPause pause(doc_->recovery.get());
        doc_->edit->Lines().Clear();
    }
    doc_->edit->SetModified(false);
    TextIsFile({});
    doc_->edit->Lines().SetFileEncoding("UTF-8", false);
    ShowFileFormat();
    TextMatchesFile();
    FileNamed({}, false);
    AnnounceDocument();
}

bool TQuillet::file_save() {
    struct stat info {};
    if (!doc_->fileName.empty()) {
        if (::stat(doc_->fileName.c_str(), &info) == 0) {
            // Never write over what another program put there, nor through a name that now
            // leads to another file, unless the user says so.
            if (doc_->newFileName) {
                // The name named no file when the text was opened: another program made it since.
                const std::string question =
                    "\"" + doc_->fileName +
                    "\" was created by another program since this text was opened. "
                    "Save over it anyway?";
                if (!dialogs_->Confirm(question)) return false;
            } else {
                doc_->fileWatch->CheckNow();
                if (!doc_->fileWatch->Unchanged() &&
                    !dialogs_->Confirm(ChangedOnDiskQuestion(doc_->fileName)))
                    return false;
            }
            return SaveTo(doc_->fileName);
        }
        if (doc_->newFileName) return SaveTo(doc_->fileName);
    }
    return file_saveas();
}

bool TQuillet::file_saveas() {
    const std::optional<std::string> path = dialogs_->SaveFileNameFor(
        doc_->fileName.empty() ? std::string() : AbsoluteFileName(doc_->fileName, startDirectory_));
    if (!path) return false;
    if (!SaveTo(*path)) return false;
    doc_->fileName = *path;
    SetHighlightLangForFile(*path);
    UpdateCaption();
    FileNamed(*path, false);
    UpdateTab(*doc_);
    emit DocumentFileChanged(*doc_->edit, *path);
    return true;
}

void TQuillet::btnNewClick() {
    CreateNewFile();
}
void TQuillet::MenuItem12Click() {
    CreateNewFile();
}

void TQuillet::btnOpenClick() {
    const std::optional<std::string> path = dialogs_->OpenFileName();
    if (!path) return; // cancelled: every text stays as it was
    OpenFileInTab(*path);
}

void TQuillet::btnSaveClick() {
    file_save();
}
void TQuillet::btnSaveAsClick() {
    file_saveas();
}

void TQuillet::btnExitClick() {
    if (!MayDiscardAll("exiting")) return;
    terminating_ = true;
    for (const auto& document : documents_)
        if (document->recovery) document->recovery->Discard();
    const bool last = !OtherWindowOpen();
    close();
    if (last) QCoreApplication::quit();
}

// Language selection; the Run command is in app/editor_run.cpp.
void TQuillet::editExtChange() {
    if (switchingDocument_) return;
    SetHighlightLang(editExt->text().toStdString());
}

// The editing commands call the editor control's operations of the same meaning.
void TQuillet::btnUndoClick() {
    doc_->edit->Undo();
}
void TQuillet::btnRedoClick() {
    doc_->edit->Redo();
}
void TQuillet::btnCutClick() {
    doc_->edit->CutToClipboard();
}
void TQuillet::btnCopyClick() {
    doc_->edit->CopyToClipboard();
}
void TQuillet::btnPasteClick() {
    doc_->edit->PasteFromClipboard();
}

// The window does not own the About form: RunQuillet sets the pointer after building both and
// clears it before they are destroyed. Without a form the command does nothing.
void TQuillet::MenuItem25Click() {
    if (!aboutForm_) return;
    aboutForm_->ShowInFront();
}

} // namespace quillet
