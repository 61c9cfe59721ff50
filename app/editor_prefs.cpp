// The main window's preferences: Edit > Preferences, zoom, File > Open Recent, the kept geometry
// and the open file's .editorconfig.
#include "app/editor_unit.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QStyleOptionMenuItem>
#include <QWheelEvent>

#include <sys/stat.h>

#include "app/color_schemes.h"
#include "app/editor_preferences.h"
#include "app/preferences_window.h"
#include "app/run_command.h"
#include "app/settings.h"
#include "editor/SynEdit.h"
#include "platform/qt/hostwidget.h"

namespace quillet {
namespace {

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// File > Open Recent: an entry whose file is gone is drawn greyed, yet can still be chosen (which
// takes it off the list), so it cannot simply be disabled.
class TRecentFilesMenu final : public QMenu {
public:
    using QMenu::QMenu;
    static constexpr const char* kMissing = "quilletMissing";

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override {
        QMenu::initStyleOption(option, action);
        if (!action || !action->property(kMissing).toBool()) return;
        const QColor grey = option->palette.color(QPalette::Disabled, QPalette::WindowText);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            for (const QPalette::ColorRole role :
                 {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                option->palette.setColor(group, role, grey);
    }
};

} // namespace

void TQuillet::BuildPreferenceEntries() {
    TSettingsStore& store = TSettingsStore::Instance();

    // File > Open Recent, under Open.
    MenuOpenRecent = new TRecentFilesMenu(QStringLiteral("Open Recent"), MenuItem1);
    MenuOpenRecent->setObjectName(QStringLiteral("MenuOpenRecent"));
    QAction* recentEntry = MenuOpenRecent->menuAction();
    recentEntry->setObjectName(QStringLiteral("MenuOpenRecentEntry"));
    const QList<QAction*> fileEntries = MenuItem1->actions();
    const qsizetype openAt = fileEntries.indexOf(MenuItem14);
    MenuItem1->insertAction(openAt + 1 < fileEntries.size() ? fileEntries[openAt + 1] : nullptr,
                            recentEntry);
    // Whether a file still exists is looked at each time the list opens.
    connect(MenuOpenRecent, &QMenu::aboutToShow, this, &TQuillet::RebuildRecentMenu);
    RebuildRecentMenu();

    // Edit > zoom entries and Preferences, at the end. The control binds none of these chords;
    // Ctrl+0 is also its "go to bookmark 0", which the window's zoom reset takes over here.
    QAction* line = MenuItem2->addSeparator();
    line->setObjectName(QStringLiteral("MenuZoomSeparator"));
    MenuZoomIn = MenuItem2->addAction(QStringLiteral("Zoom In"));
    MenuZoomIn->setObjectName(QStringLiteral("MenuZoomIn"));
    // Ctrl++ also matches Shift with the "=" key and the keypad's "+"; a second sequence for the
    // same chord would make the shortcut ambiguous, and an ambiguous one does nothing.
    MenuZoomIn->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
    MenuZoomOut = MenuItem2->addAction(QStringLiteral("Zoom Out"));
    MenuZoomOut->setObjectName(QStringLiteral("MenuZoomOut"));
    MenuZoomOut->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    MenuZoomReset = MenuItem2->addAction(QStringLiteral("Reset Zoom"));
    MenuZoomReset->setObjectName(QStringLiteral("MenuZoomReset"));
    MenuZoomReset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(MenuZoomIn, &QAction::triggered, this, [this] { Zoom(+1); });
    connect(MenuZoomOut, &QAction::triggered, this, [this] { Zoom(-1); });
    connect(MenuZoomReset, &QAction::triggered, this, [this] { Zoom(0); });
    line = MenuItem2->addSeparator();
    line->setObjectName(QStringLiteral("MenuPreferencesSeparator"));
    MenuPreferences = MenuItem2->addAction(QStringLiteral("Preferences\u2026"));
    MenuPreferences->setObjectName(QStringLiteral("MenuPreferences"));
    MenuPreferences->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    connect(MenuPreferences, &QAction::triggered, this, [this] {
        if (!PreferencesWindow)
            PreferencesWindow = new TPreferencesWindow(TSettingsStore::Instance(), this);
        PreferencesWindow->ShowInFront();
    });

    // View > Word Wrap: switches the current document; the preference gives the state documents
    // open with.
    MenuView->addSeparator()->setObjectName(QStringLiteral("MenuWordWrapSeparator"));
    MenuWordWrap = MenuView->addAction(QStringLiteral("Word Wrap"));
    MenuWordWrap->setObjectName(QStringLiteral("MenuWordWrap"));
    MenuWordWrap->setCheckable(true);
    MenuWordWrap->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Z));
    // The first document is there before any file opens; later ones start so when added.
    SynEdit().SetWordWrap(store.Preferences().wordWrap);
    MenuWordWrap->setChecked(SynEdit().WordWrap());
    // Triggered, not toggled: the check mark may still show another tab's state.
    connect(MenuWordWrap, &QAction::triggered, this, [this] {
        SynEdit().SetWordWrap(!SynEdit().WordWrap());
        MenuWordWrap->setChecked(SynEdit().WordWrap());
    });
    connect(this, &TQuillet::CurrentDocumentChanged, this,
            [this] { MenuWordWrap->setChecked(SynEdit().WordWrap()); });

    connect(&store, &TSettingsStore::PreferencesChanged, this, &TQuillet::ApplyPreferences);
    connect(&store, &TSettingsStore::RecentFilesChanged, this, &TQuillet::RebuildRecentMenu);
    ApplyPreferences();
    RestoreKeptGeometry();
}

void TQuillet::ApplyPreferences() {
    for (const auto& document : documents_)
        ApplyPreferencesTo(*document);
    // After the others: a scheme tints the current line the preferences switch on.
    ApplyWindowColorScheme(*this);
}

void TQuillet::ApplyPreferencesTo(TDocument& document) {
    ApplyEditorPreferences(*document.edit, TSettingsStore::Instance().Preferences(),
                           document.editorConfig.Empty() ? nullptr : &document.editorConfig);
}

void TQuillet::Zoom(int direction) {
    TSettingsStore& store = TSettingsStore::Instance();
    TPreferences p = store.Preferences();
    p.zoom = direction == 0 ? 0 : SteppedZoom(p, direction);
    store.SetPreferences(p);
}

bool TQuillet::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && Editor && watched == Editor->viewport()) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            wheelZoomPending_ += wheel->angleDelta().y();
            for (; wheelZoomPending_ >= 120; wheelZoomPending_ -= 120)
                Zoom(+1);
            for (; wheelZoomPending_ <= -120; wheelZoomPending_ += 120)
                Zoom(-1);
            wheel->accept();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TQuillet::RebuildRecentMenu() {
    if (!MenuOpenRecent) return;
    MenuOpenRecent->clear();
    const std::vector<TRecentFile> files = TSettingsStore::Instance().RecentFiles();
    for (const TRecentFile& file : files) {
        const bool present = FileExists(file.path);
        QString caption = DisplayPath(file.path) + QStringLiteral("  (line %1)").arg(file.line);
        if (!present) caption += QStringLiteral(" \u2014 missing");
        QAction* action = MenuOpenRecent->addAction(caption);
        action->setData(QByteArray::fromStdString(file.path));
        action->setToolTip(
            present
                ? DisplayPath(file.path)
                : QStringLiteral("The file no longer exists; choosing it takes it off the list."));
        action->setProperty(TRecentFilesMenu::kMissing, !present);
        const std::string path = file.path;
        connect(action, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
    }
    MenuOpenRecent->setEnabled(!files.empty());
    MenuOpenRecent->menuAction()->setEnabled(!files.empty());
}

void TQuillet::OpenRecentFile(const std::string& path) {
    TSettingsStore& store = TSettingsStore::Instance();
    if (!FileExists(path)) {
        store.RemoveRecentFile(path);
        return;
    }
    int line = 1;
    for (const TRecentFile& file : store.RecentFiles())
        if (file.path == path) line = file.line;
    const bool openAlready = FindDocument(path) >= 0;
    if (!OpenFileInTab(path)) return;
    FocusEditor();
    // A tab open already keeps its place; a file opened now starts where it was left.
    if (openAlready) return;
    doc_->edit->SetCaretXY({1, std::clamp(line, 1, std::max(doc_->edit->LineCount(), 1))});
    doc_->edit->ScrollCaretIntoView();
    FocusEditor();
}

void TQuillet::RememberCurrentFile() {
    RememberFile(*doc_);
}

void TQuillet::RememberFile(const TDocument& document) {
    if (document.fileName.empty() || !FileExists(document.fileName)) return;
    // Absolute: a later start from another folder finds it too.
    TSettingsStore::Instance().AddRecentFile({AbsoluteFileName(document.fileName, startDirectory_),
                                              std::max(document.edit->CaretY(), 1)});
}

void TQuillet::FileNamed(const std::string& path, bool loaded) {
    // Indent and tab width apply to every file; line ends, charset and the final newline as
    // ApplyEditorConfigToText says.
    doc_->editorConfig = path.empty() ? TEditorConfig{} : ReadEditorConfig(path);
    ApplyPreferencesTo(*doc_);
    // After the others: a scheme tints the current line the preferences switch on.
    ApplyWindowColorScheme(*this);
    ApplyEditorConfigToText();
    LanguageServerDocumentNamed(path);
    if (!path.empty() && loaded) {
        const std::string absolute = AbsoluteFileName(path, startDirectory_);
        int line = 1;
        for (const TRecentFile& file : TSettingsStore::Instance().RecentFiles())
            if (file.path == absolute) line = file.line;
        TSettingsStore::Instance().AddRecentFile({absolute, line});
    }
}

void TQuillet::ApplyEditorConfigToText() {
    TSynEditStringList& store = doc_->edit->TextBuffer();
    const TEditorConfig& config = doc_->editorConfig;
    if (!doc_->textFromFile) {
        TSynLineEnding ending = store.DefaultLineEnding();
        if (config.endOfLine)
            ending = *config.endOfLine == "crlf" ? TSynLineEnding::CrLf
                     : *config.endOfLine == "cr" ? TSynLineEnding::Cr
                                                 : TSynLineEnding::Lf;
        store.SetLineEndingState(ending,
                                 config.insertFinalNewline.value_or(store.FinalLineBreak()));
        if (config.charset) {
            // The names libeditorconfig's users write, as the encodings this editor saves in.
            static const std::pair<const char*, std::pair<const char*, bool>> kCharsets[] = {
                {"utf-8", {"UTF-8", false}},       {"utf-8-bom", {"UTF-8", true}},
                {"latin1", {"ISO-8859-1", false}}, {"utf-16le", {"UTF-16LE", true}},
                {"utf-16be", {"UTF-16BE", true}},
            };
            for (const auto& [name, encoding] : kCharsets)
                if (*config.charset == name)
                    doc_->edit->Lines().SetFileEncoding(encoding.first, encoding.second);
        }
    } else if (config.insertFinalNewline.value_or(false) && !store.FinalLineBreak()) {
        store.SetLineEndingState(store.DefaultLineEnding(), true);
    }
    ShowFileFormat();
}

void TQuillet::ApplyEditorConfigBeforeSave(const std::string& path) {
    // Save As asks the files above the new name, not those of the old one.
    const TEditorConfig config =
        path == CurrentFileName() ? FileEditorConfig() : ReadEditorConfig(path);
    if (config.trimTrailingWhitespace.value_or(false) && !SynEdit().ReadOnly())
        SynEdit().RunCommand(ecTrimTrailingBlanks);
}

void TQuillet::RestoreKeptGeometry() {
    const QByteArray geometry = TSettingsStore::Instance().WindowGeometry();
    if (!geometry.isEmpty()) restoreGeometry(geometry);
}

void TQuillet::KeepGeometry() {
    TSettingsStore::Instance().SetWindowGeometry(saveGeometry());
}

} // namespace quillet
