// What tells the user where they are: the caption, the status bar, the tool tips and
// placeholders, the Edit and Help entries that show the editor's keys, and where the window opens.
#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>

#include <cstdlib>
#include <functional>

#include "app/editor_unit.h"
#include "app/run_command.h"
#include "app/shortcuts_window.h"
#include "app/status_bar.h"
#include "app/window_title.h"
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterLanguages.h"
#include "platform/qt/hostwidget.h"

namespace quillet {
namespace {

// A menu entry's caption without accelerator marks or a trailing ellipsis.
QString PlainCaption(QString text) {
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QChar(0x2026))) text.chop(1);
    return text;
}

// "Save (Ctrl+S)": the command and the key of the first menu entry whose caption is `name`, or
// begins with it and a blank ("Run python3" for Run); just the name without such an entry.
QString ToolTipText(const QMenuBar& menus, const QString& name) {
    for (QAction* top : menus.actions()) {
        if (!top->menu()) continue;
        for (QAction* entry : top->menu()->actions()) {
            if (entry->isSeparator()) continue;
            const QString caption = PlainCaption(entry->text());
            if (caption != name && !caption.startsWith(name + QLatin1Char(' '))) continue;
            if (entry->shortcut().isEmpty()) continue;
            return name + QStringLiteral(" (") +
                   entry->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')');
        }
    }
    return name;
}

// Runs `refresh` before the watched widget shows its tool tip.
class TToolTipRefresh final : public QObject {
public:
    TToolTipRefresh(QObject* parent, std::function<void()> refresh)
        : QObject(parent), refresh_(std::move(refresh)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTip) refresh_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> refresh_;
};

} // namespace

void TQuillet::BuildWindowAids() {
    // Edit: the editor's own Select All, block indentation and comment toggle. Their keys belong to
    // the editor control; a shortcut limited to the open menu shows them without taking them from
    // it.
    auto editorEntry = [this](const char* name, const QString& caption, const QKeySequence& keys,
                              TSynEditorCommand command) {
        auto* action = new QAction(caption, MenuItem2);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, [this, command] {
            doc_->edit->ExecuteCommand(command);
            FocusEditor();
        });
        return action;
    };
    MenuSelectAll = editorEntry("MenuSelectAll", QStringLiteral("Select All"),
                                QKeySequence(Qt::CTRL | Qt::Key_A), ecSelectAll);
    MenuItem2->insertAction(MenuItem9, MenuSelectAll);
    MenuIndentBlock = editorEntry("MenuIndentBlock", QStringLiteral("Indent Block"),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I), ecBlockIndent);
    MenuUnindentBlock =
        editorEntry("MenuUnindentBlock", QStringLiteral("Unindent Block"),
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U), ecBlockUnindent);
    MenuItem2->addSeparator()->setObjectName(QStringLiteral("MenuBlockLine"));
    MenuItem2->addAction(MenuIndentBlock);
    MenuItem2->addAction(MenuUnindentBlock);
    MenuToggleComment = editorEntry("MenuToggleComment", QStringLiteral("Toggle Comment"),
                                    QKeySequence(Qt::CTRL | Qt::Key_Slash), ecToggleComment);
    MenuItem2->addAction(MenuToggleComment);
    // Line operations; the entries without a key are reached from the menu only.
    MenuItem2->addSeparator()->setObjectName(QStringLiteral("MenuLineOperationsLine"));
    MenuDuplicateLines =
        editorEntry("MenuDuplicateLines", QStringLiteral("Duplicate Line or Selection"),
                    QKeySequence(Qt::CTRL | Qt::Key_D), ecDuplicateLines);
    MenuMoveLinesUp = editorEntry("MenuMoveLinesUp", QStringLiteral("Move Lines Up"),
                                  QKeySequence(Qt::ALT | Qt::Key_Up), ecMoveLinesUp);
    MenuMoveLinesDown = editorEntry("MenuMoveLinesDown", QStringLiteral("Move Lines Down"),
                                    QKeySequence(Qt::ALT | Qt::Key_Down), ecMoveLinesDown);
    MenuJoinLines = editorEntry("MenuJoinLines", QStringLiteral("Join Lines"),
                                QKeySequence(Qt::CTRL | Qt::Key_J), ecJoinLines);
    MenuSortLines =
        editorEntry("MenuSortLines", QStringLiteral("Sort Lines"), QKeySequence(), ecSortLines);
    MenuUpperCase = editorEntry("MenuUpperCase", QStringLiteral("Upper Case"),
                                QKeySequence(Qt::CTRL | Qt::Key_U), ecUpperCase);
    MenuLowerCase =
        editorEntry("MenuLowerCase", QStringLiteral("Lower Case"), QKeySequence(), ecLowerCase);
    MenuTrimTrailingBlanks =
        editorEntry("MenuTrimTrailingBlanks", QStringLiteral("Trim Trailing Blanks"),
                    QKeySequence(), ecTrimTrailingBlanks);
    for (QAction* action : {MenuDuplicateLines, MenuMoveLinesUp, MenuMoveLinesDown, MenuJoinLines,
                            MenuSortLines, MenuUpperCase, MenuLowerCase, MenuTrimTrailingBlanks})
        MenuItem2->addAction(action);
    // Several carets; the menu reaches them where the desktop takes Ctrl+Alt+Up and Down.
    MenuItem2->addSeparator()->setObjectName(QStringLiteral("MenuCaretsLine"));
    for (QAction* action :
         {editorEntry("MenuAddCaretAbove", QStringLiteral("Add Caret Above"),
                      QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Up), ecAddCaretAbove),
          editorEntry("MenuAddCaretBelow", QStringLiteral("Add Caret Below"),
                      QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Down), ecAddCaretBelow),
          editorEntry("MenuAddNextOccurrence", QStringLiteral("Add Next Occurrence"),
                      QKeySequence(Qt::ALT | Qt::Key_J), ecAddNextOccurrence),
          editorEntry("MenuSingleCaret", QStringLiteral("Single Caret"),
                      QKeySequence(Qt::Key_Escape), ecSingleCaret)})
        MenuItem2->addAction(action);
    // Save As gets the key peers give it; the editor binds nothing to it.
    MenuItem17->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

    MenuKeyboardShortcuts = new QAction(QStringLiteral("Keyboard Shortcuts"), MenuItem21);
    MenuKeyboardShortcuts->setObjectName(QStringLiteral("MenuKeyboardShortcuts"));
    MenuItem21->insertAction(MenuItem24, MenuKeyboardShortcuts);
    connect(MenuKeyboardShortcuts, &QAction::triggered, this, &TQuillet::ShowKeyboardShortcuts);

    // The boxes say what they are for.
    editPath->setPlaceholderText(QStringLiteral("program to run, e.g. python3"));
    editPath->setToolTip(
        QStringLiteral("Program to run on the file with Run, e.g. python3 or /usr/bin/perl"));
    editExt->setPlaceholderText(QStringLiteral("language by extension, e.g. .py"));
    editExt->setToolTip(
        QStringLiteral("Language of the highlighting, by extension, e.g. .py or .cpp"));

    // Status bar.
    statusFields_ = new TQuilletStatusBar(*statusBar(), *doc_->edit);
    std::vector<TQuilletStatusBar::TLanguage> languages;
    for (const std::size_t index : LanguagesInOrder()) {
        const TSynLanguageEntry& language = AllLanguages()[index];
        languages.push_back({QString::fromUtf8(language.title),
                             QString::fromUtf8(language.menuExtension.data(),
                                               qsizetype(language.menuExtension.size())),
                             languageHighlighters_[index].get()});
    }
    // Choosing a language writes its extension into the box, which selects the highlighter.
    statusFields_->SetLanguages(std::move(languages), [this](const QString& extension) {
        editExt->setText(extension);
        FocusEditor();
    });

    UpdateCaption();

    // Tool tips name the command and the key of its menu entry; they are written again each time
    // one is about to show, so an entry added or given a key later is named too.
    const std::pair<QToolButton*, const char*> buttons[] = {
        {btnNew, "New"},   {btnOpen, "Open"},   {btnSave, "Save"}, {btnSaveAs, "Save As"},
        {btnUndo, "Undo"}, {btnRedo, "Redo"},   {btnRun, "Run"},   {btnCut, "Cut"},
        {btnCopy, "Copy"}, {btnPaste, "Paste"}, {btnFind, "Find"}, {btnExit, "Exit"},
    };
    for (const auto& [button, caption] : buttons) {
        const QString name = QString::fromUtf8(caption);
        const auto write = [this, button = button, name] {
            button->setToolTip(ToolTipText(*menuBar(), name));
        };
        write();
        button->installEventFilter(new TToolTipRefresh(button, write));
    }
}

void TQuillet::PlaceOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    setGeometry(OpeningGeometry(screen->availableGeometry(), cascadeSlot_.Index()));
}

void TQuillet::UpdateCaption() {
    const std::string home = [] {
        const char* value = std::getenv("HOME");
        return std::string(value ? value : "");
    }();
    const bool unsaved = doc_->ShowsUnsaved();
    const std::string path =
        doc_->fileName.empty() ? std::string() : AbsoluteFileName(doc_->fileName, startDirectory_);
    const QString caption = WindowCaption(path, unsaved, home);
    if (windowTitle() != caption) setWindowTitle(caption);
}

void TQuillet::TextMatchesFile(bool saved) {
    doc_->editedSinceSave = false;
    doc_->savedSinceLoad = saved;
    UpdateCaption();
    UpdateTab(*doc_);
}

void TQuillet::ShowStatusMessage(const QString& text) {
    if (statusFields_) statusFields_->ShowMessage(text);
}

void TQuillet::ShowKeyboardShortcuts() {
    if (!shortcutsWindow_)
        shortcutsWindow_ = new TShortcutsWindow(doc_->edit->Keystrokes(), *menuBar(), this);
    shortcutsWindow_->show();
    shortcutsWindow_->raise();
    shortcutsWindow_->activateWindow();
}

} // namespace quillet
