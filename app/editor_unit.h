// The main window: tool bar, menus and the editor area; the only window the user edits in.
#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/editorconfig.h"
#include "platform/detached_process.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QWidget;

namespace quillet {

class QuilletHostWidget;
class TAboutForm;
class TSynEdit;
class TSynCppSyn;
class TSynCssSyn;
class TSynSQLSyn;
class TSynFreePascalSyn;
class TSynJavaSyn;
class TSynPerlSyn;
class TSynPHPSyn;
class TSynUNIXShellScriptSyn;
class TSynTeXSyn;
class TSynBatSyn;
class TSynPythonSyn;
class TSynVBSyn;
class TSynIniSyn;
class TSynXMLSyn;
class TSynHTMLSyn;
class TSynAnySyn;
class TSynCustomHighlighter;

class TQuillet : public QMainWindow {
    Q_OBJECT

public:
    // arguments are the command-line arguments after the program name, as the bytes the system
    // gave (a file name need not be UTF-8).
    // dialogs answers the file commands' questions and dialogs; none means Qt's own.
    explicit TQuillet(std::vector<std::string> arguments = {}, QWidget* parent = nullptr,
                      std::unique_ptr<TQuilletDialogs> dialogs = nullptr);
    // The same with arguments given as text (UTF-8 file names only).
    TQuillet(const QStringList& arguments, QWidget* parent = nullptr,
             std::unique_ptr<TQuilletDialogs> dialogs = nullptr);
    ~TQuillet() override;

    // The About window shown by Help > About; created hidden at start-up, not owned here.
    void SetAboutForm(TAboutForm* aboutForm) { aboutForm_ = aboutForm; }

    [[nodiscard]] const std::string& CurrentFileName() const { return currentFileName_; }
    // The editor control living in the editor area.
    [[nodiscard]] TSynEdit& SynEdit() const { return *synEdit_; }

    // Attaches the highlighter the extension selects (a known one only) and shows the extension.
    void SetHighlightLang(const std::string& ext);
    // The part of a path from the last "." after the last "/" or "\", dot included; else empty.
    [[nodiscard]] static std::string ExtractFileExt(const std::string& path);

    // Tool bar, in the order the tool bar shows them.
    QWidget* ToolBar1 = nullptr;
    QToolButton* btnNew = nullptr;
    QToolButton* btnOpen = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnSaveAs = nullptr;
    QWidget* ToolButton13 = nullptr;
    QToolButton* btnUndo = nullptr;
    QToolButton* btnRedo = nullptr;
    QWidget* ToolButton14 = nullptr;
    QToolButton* btnRun = nullptr;
    QWidget* ToolButton16 = nullptr;
    QToolButton* btnCut = nullptr;
    QToolButton* btnCopy = nullptr;
    QToolButton* btnPaste = nullptr;
    QToolButton* btnFind = nullptr;
    QWidget* ToolButton15 = nullptr;
    QToolButton* btnExit = nullptr;
    QLineEdit* editPath = nullptr;
    QLineEdit* editExt = nullptr;
    QLabel* Image1 = nullptr;

    // Menu bar.
    QMenu* MenuItem1 = nullptr;  // File
    QMenu* MenuItem2 = nullptr;  // Edit
    QMenu* MenuItem21 = nullptr; // Help
    QAction* MenuItem12 = nullptr;
    QAction* MenuItem13 = nullptr;
    QAction* MenuItem14 = nullptr;
    QAction* MenuItem16 = nullptr;
    QAction* MenuItem17 = nullptr;
    QAction* MenuItem19 = nullptr;
    QAction* MenuItem20 = nullptr;
    QAction* MenuItem3 = nullptr;
    QAction* MenuItem4 = nullptr;
    QAction* MenuItem5 = nullptr;
    QAction* MenuItem6 = nullptr;
    QAction* MenuItem7 = nullptr;
    QAction* MenuItem8 = nullptr;
    QAction* MenuItem9 = nullptr;
    QAction* MenuItem10 = nullptr;
    QAction* MenuItem26 = nullptr;
    QAction* MenuItem22 = nullptr;
    QAction* MenuItem23 = nullptr;
    QAction* MenuItem24 = nullptr;
    QAction* MenuItem25 = nullptr;

    // Find and replace: the bar docked under the editor and the Edit menu's search entries.
    class TFindBar* FindBar = nullptr;
    QAction* MenuFindNext = nullptr;
    QAction* MenuFindPrevious = nullptr;
    QAction* MenuGoToLine = nullptr;

    // The editor area; the editor control attaches itself to it.
    QuilletHostWidget* Editor = nullptr;
    // Starts the Run command's terminal; tests may put another launcher in its place.
    std::unique_ptr<TProcessLauncher> Process1 = std::make_unique<TDetachedProcessLauncher>();
    // The Run menu and its one entry (F5), whose caption names the program Run starts.
    QMenu* MenuRun = nullptr;
    QAction* MenuRunFile = nullptr;
    // What the terminal runs to start the program and stay open after it: the runner installed
    // beside this program; tests may name another.
    std::string RunnerProgram;
    // The highlighter components the extension table chooses from; they outlive the control.
    std::unique_ptr<TSynCppSyn> SynCppSyn1;
    std::unique_ptr<TSynCssSyn> SynCssSyn1;
    std::unique_ptr<TSynSQLSyn> SynSQLSyn1;
    std::unique_ptr<TSynFreePascalSyn> SynFreePascalSyn1;
    std::unique_ptr<TSynJavaSyn> SynJavaSyn1;
    std::unique_ptr<TSynPerlSyn> SynPerlSyn1;
    std::unique_ptr<TSynPHPSyn> SynPHPSyn1;
    std::unique_ptr<TSynUNIXShellScriptSyn> SynUNIXShellScriptSyn1;
    std::unique_ptr<TSynTeXSyn> SynTeXSyn1;
    std::unique_ptr<TSynBatSyn> SynBatSyn1;
    std::unique_ptr<TSynPythonSyn> SynPythonSyn1;
    std::unique_ptr<TSynVBSyn> SynVBSyn1;
    std::unique_ptr<TSynIniSyn> SynIniSyn1;
    std::unique_ptr<TSynXMLSyn> SynXMLSyn1;
    std::unique_ptr<TSynHTMLSyn> SynHTMLSyn1;
    std::unique_ptr<TSynAnySyn> SynIxoSyn1;

    // Preferences, zoom, recent files, the kept geometry and .editorconfig (app/editor_prefs.cpp).
    QMenu* MenuOpenRecent = nullptr;
    QAction* MenuZoomIn = nullptr;
    QAction* MenuZoomOut = nullptr;
    QAction* MenuZoomReset = nullptr;
    QAction* MenuPreferences = nullptr;
    class TPreferencesWindow* PreferencesWindow = nullptr; // made when first shown
    // One zoom step in (+1) or out (-1); 0 goes back to the chosen size.
    void Zoom(int direction);
    // What the .editorconfig files say about the open file; empty for an unnamed text.
    [[nodiscard]] const TEditorConfig& FileEditorConfig() const { return editorConfig_; }
    // Opens an entry of File > Open Recent; a missing file is taken off the list.
    void OpenRecentFile(const std::string& path);

public slots:
    void btnNewClick();
    void MenuItem12Click();
    void btnOpenClick();
    void btnSaveClick();
    void btnSaveAsClick();
    void btnExitClick();
    void btnUndoClick();
    void btnRedoClick();
    void btnCutClick();
    void btnCopyClick();
    void btnPasteClick();
    void btnRunClick();
    void editExtChange();
    void MenuItem25Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Focus given before the window was first shown is not restored when it is activated.
    void showEvent(QShowEvent* event) override;

private:
    void BuildToolBar();
    void BuildMenus();
    void BuildEditor();
    // The Run menu, before Help; its entry follows both boxes of the tool bar.
    void BuildRunMenu();
    void UpdateRunEntry();
    void FormCreate(const std::vector<std::string>& arguments);
    // Runs a command of the window; an error it raises is shown and the program goes on. After
    // a file command the editor has the keyboard focus, whatever the command showed.
    void Guarded(void (TQuillet::*command)(), bool fileCommand);
    // Connects a button or menu entry to a command run through Guarded.
    void ConnectCommand(QObject* sender, bool isAction, void (TQuillet::*command)());
    void FocusEditor();
    // Whether the window may close; the program ends when it does.
    bool FormClose();

    // The file commands; each reports a failure to the user and leaves text and name as they were.
    void CreateNewFile();
    // Loads the file into the editor, with progress for a long load; true when the text was
    // replaced. A failure is shown, a cancelled load is not; either leaves the text as it was.
    bool LoadFile(const std::string& path);
    // Both are false only when writing the file failed (the failure has been shown).
    bool file_save();
    bool file_saveas();
    bool SaveTo(const std::string& path);
    // Asks `question` when the text is modified; true when the command may go on.
    bool MayDiscard(const char* question);

    void BuildPreferenceEntries();
    void ApplyPreferences();
    void RebuildRecentMenu();
    // The file now open goes first in the recent list, with the caret's line.
    void RememberCurrentFile();
    // After a file was loaded or named: its .editorconfig, its place in the recent list.
    void FileNamed(const std::string& path, bool loaded);
    void RestoreKeptGeometry();
    void KeepGeometry();

    TEditorConfig editorConfig_;
    int wheelZoomPending_ = 0; // a touchpad's small Ctrl+wheel steps, until they make a whole one
    std::unique_ptr<TQuilletDialogs> dialogs_;
    TAboutForm* aboutForm_ = nullptr;
    std::string currentFileName_;
    // Where the program started: a relative file name from the command line is relative to it.
    std::string startDirectory_;
    bool terminating_ = false;
    std::unique_ptr<TSynEdit> synEdit_; // declared last: destroyed before the highlighters
};

} // namespace quillet
