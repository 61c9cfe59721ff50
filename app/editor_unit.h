// The main window: tool bar, menus and the editor area; the only window the user edits in.
#pragma once

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/dialogs.h"
#include "app/document.h"
#include "app/editorconfig.h"
#include "app/window_geometry.h"
#include "platform/detached_process.h"

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QWidget;

namespace quillet {

class QuilletHostWidget;
class TFileWatch;
class TMessageBar;
class TRecovery;
struct TSynJournalContents;
class TFileFormatStatus;
enum class TSynLineEnding : std::uint8_t;
class TAboutForm;
class TSynEdit;
class TSynCustomHighlighter;

class TQuilletStatusBar;
class TShortcutsWindow;
class TLspWindowTools;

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

    // Keeps the text journalled in `folder` from now on and offers the journals a crashed run
    // left there (unless offerOrphans is false). Without it nothing is journalled (tests that do
    // not ask for it).
    void EnableRecovery(const std::string& folder, bool offerOrphans = true);
    // The current document's journal keeper.
    [[nodiscard]] TRecovery* Recovery() const { return doc_->recovery.get(); }
    // Watches the current file for changes by other programs.
    [[nodiscard]] TFileWatch& FileWatch() const { return *doc_->fileWatch; }

    // The About window shown by Help > About; created hidden at start-up, not owned here.
    void SetAboutForm(TAboutForm* aboutForm) { aboutForm_ = aboutForm; }

    [[nodiscard]] const std::string& CurrentFileName() const { return doc_->fileName; }
    // The current document's editor control, living in the editor area.
    [[nodiscard]] TSynEdit& SynEdit() const { return *doc_->edit; }

    // -- the open documents, one tab each, in the tab bar's order (app/editor_documents.cpp)
    [[nodiscard]] int DocumentCount() const { return int(documents_.size()); }
    [[nodiscard]] TDocument& Document(int index) const {
        return *documents_.at(std::size_t(index));
    }
    [[nodiscard]] TDocument& CurrentDocument() const { return *doc_; }
    [[nodiscard]] int CurrentDocumentIndex() const;
    // The document holding the file `path` names (the same file, by any name), or -1.
    [[nodiscard]] int FindDocument(const std::string& path) const;
    void SetCurrentDocument(int index);
    // Asks about its unsaved changes first; false when the user cancelled or a save failed.
    // Closing the last document leaves an empty one.
    bool CloseDocument(int index);
    // The next (+1) or previous (-1) tab, round the end.
    void StepDocument(int direction);
    // The documents whose changes are unsaved, in tab order.
    [[nodiscard]] std::vector<TDocument*> UnsavedDocuments() const;
    // The question asked once before `action` ("exiting") would lose the changes of several
    // documents, naming each.
    [[nodiscard]] static std::string SaveAllChangesQuestion(const std::vector<std::string>& names,
                                                            const char* action);
    // Saves the open documents' names, order, caret places and the current tab for the next
    // start; RestoreSession opens them again (each file still there, as a tab).
    void SaveSession();
    void RestoreSession();
    // Whether closing this window saves the session (SaveSession): false for a window opened
    // while another one of the user's runs, whose session is the one to keep.
    bool KeepsSession = true;
    // The tabs, shown only while two or more documents are open.
    QTabBar* DocumentTabs = nullptr;
    // View > Documents (a list to filter and choose from), Next and Previous Document; File >
    // Close.
    QMenu* MenuView = nullptr;
    QAction* MenuDocuments = nullptr;
    QAction* MenuNextDocument = nullptr;
    QAction* MenuPreviousDocument = nullptr;
    QAction* MenuCloseDocument = nullptr;
    // Shows the document list (View > Documents): type to filter, Enter switches.
    void ShowDocumentList();
    [[nodiscard]] class TDocumentList* DocumentList() const { return documentList_; }

    // Attaches the highlighter the extension selects (a known one only) and shows the extension.
    void SetHighlightLang(const std::string& ext);
    // For a file opened or named: attaches the highlighter its name or the text's first line
    // selects (LanguageForFile) and shows in the extension box the extension that selects it.
    void SetHighlightLangForFile(const std::string& path);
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

    // The status bar's encoding, byte order mark and line-ending fields, with their menus.
    TFileFormatStatus* FileFormat = nullptr;

    // Find and replace: the bar docked under the editor and the Edit menu's search entries.
    class TFindBar* FindBar = nullptr;
    QAction* MenuFindNext = nullptr;
    QAction* MenuFindPrevious = nullptr;
    QAction* MenuGoToLine = nullptr;

    // Edit menu entries running the editor's own commands; their keys are the editor's, so the
    // menu only shows them. Help > Keyboard Shortcuts lists every key.
    QAction* MenuSelectAll = nullptr;
    QAction* MenuIndentBlock = nullptr;
    QAction* MenuUnindentBlock = nullptr;
    QAction* MenuToggleComment = nullptr;
    // The line operations.
    QAction* MenuDuplicateLines = nullptr;
    QAction* MenuMoveLinesUp = nullptr;
    QAction* MenuMoveLinesDown = nullptr;
    QAction* MenuJoinLines = nullptr;
    QAction* MenuSortLines = nullptr;
    QAction* MenuUpperCase = nullptr;
    QAction* MenuLowerCase = nullptr;
    QAction* MenuTrimTrailingBlanks = nullptr;
    QAction* MenuKeyboardShortcuts = nullptr;

    // The status bar's fields (app/status_bar.h).
    [[nodiscard]] TQuilletStatusBar& StatusFields() const { return *statusFields_; }
    // A short message in the status bar that fades after a few seconds ("Saved notes.txt").
    void ShowStatusMessage(const QString& text);
    // Where this window stands in the cascade of open windows (0 for the first).
    [[nodiscard]] int CascadeIndex() const { return cascadeSlot_.Index(); }
    // Shows the keyboard shortcuts window (created on first use).
    void ShowKeyboardShortcuts();
    [[nodiscard]] TShortcutsWindow* ShortcutsWindow() const { return shortcutsWindow_; }
    // The current document's language-server tools; null before its file was named.
    [[nodiscard]] TLspWindowTools* LanguageServerTools() const;

    // The current document's editor area; its control attaches itself to it. The areas of all
    // documents lie in one stack, the current one shown.
    QuilletHostWidget* Editor = nullptr;
    QStackedWidget* EditorStack = nullptr;
    // Messages with buttons above the editor: recovered texts, journal and file warnings.
    TMessageBar* MessageBar = nullptr;
    // Starts the Run command's terminal; tests may put another launcher in its place.
    std::unique_ptr<TProcessLauncher> Process1 = std::make_unique<TDetachedProcessLauncher>();
    // The Run menu and its one entry (F5), whose caption names the program Run starts.
    QMenu* MenuRun = nullptr;
    QAction* MenuRunFile = nullptr;
    // What the terminal runs to start the program and stay open after it: the runner installed
    // beside this program; tests may name another.
    std::string RunnerProgram;
    // The highlighter components the extension table chooses from, one for each row of
    // AllLanguages() and at its index, with the window's stored settings; they outlive the control.
    [[nodiscard]] const std::vector<std::unique_ptr<TSynCustomHighlighter>>&
    LanguageHighlighters() const {
        return languageHighlighters_;
    }
    // The component of the row named `name` ("cpp", "python"); throws std::out_of_range for a
    // name no row has.
    [[nodiscard]] TSynCustomHighlighter* LanguageHighlighter(std::string_view name) const;
    // The same as its own type; throws std::out_of_range for an unknown name or another type.
    template <typename T> [[nodiscard]] T& LanguageComponent(std::string_view name) const {
        T* component = dynamic_cast<T*>(LanguageHighlighter(name));
        if (!component)
            throw std::out_of_range("the highlighter component " + std::string(name) +
                                    " has another type");
        return *component;
    }

    // Preferences, zoom, recent files, the kept geometry and .editorconfig (app/editor_prefs.cpp).
    QMenu* MenuOpenRecent = nullptr;
    QAction* MenuZoomIn = nullptr;
    QAction* MenuWordWrap = nullptr;
    QAction* MenuZoomOut = nullptr;
    QAction* MenuZoomReset = nullptr;
    QAction* MenuPreferences = nullptr;
    class TPreferencesWindow* PreferencesWindow = nullptr; // made when first shown
    // One zoom step in (+1) or out (-1); 0 goes back to the chosen size.
    void Zoom(int direction);
    // What the .editorconfig files say about the open file; empty for an unnamed text.
    [[nodiscard]] const TEditorConfig& FileEditorConfig() const { return doc_->editorConfig; }
    // Opens an entry of File > Open Recent; a missing file is taken off the list.
    void OpenRecentFile(const std::string& path);

    // Find in Files (app/editor_find_in_files.cpp): Search > Find in Files (Ctrl+Shift+F), the
    // panel under the editor, Next and Previous Result (F4, Shift+F4).
    class TFindInFilesPanel* FindInFiles = nullptr;
    QMenu* MenuSearch = nullptr;
    QAction* MenuFindInFiles = nullptr;
    QAction* MenuNextResult = nullptr;
    QAction* MenuPreviousResult = nullptr;
    void ShowFindInFiles();
    // Opens `path` (OpenFiles) and selects the match; false when the file did not open.
    bool OpenFindResult(const std::string& path, int lineNo, int byteX, int length);
    // After a confirmation naming the counts, opens each file and replaces its matches as one
    // undo step; nothing is saved.
    void ReplaceInFiles(const std::vector<struct TReplaceTarget>& files, std::size_t matches);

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

    // -- the file's encoding and line endings (editor_files.cpp)
    // Reads the current file again in `encoding`, after the unsaved-work question.
    void ReopenAs(const std::string& encoding);
    // Saves the text in `encoding` from now on; the old encoding stays when the save fails.
    void SaveAsEncoding(const std::string& encoding, bool bom);
    // Every line ends with `ending`, as one undo step.
    void ConvertLineEndings(TSynLineEnding ending);
    // Opens each file as a tab of this window, or switches to its tab when it is open already;
    // afterwards the last one is the current document (SynEdit() is its control).
    void OpenFiles(const std::vector<std::string>& paths);

signals:
    // For the parts that follow the documents. Each names the document's control and its file
    // (empty for a text never saved). Opened: a new tab, its text in (the window's first
    // document is there from the start, unannounced). FileChanged: the control now holds
    // another file or the file read again, or its text got a name (Open into an empty tab, Save
    // As, a reload, a recovered text). Saved: written to its file. Closing: the control goes
    // right after (for every document when the window closes). CurrentChanged: another tab is
    // current (SynEdit() is its control); for a new tab it follows Opened.
    void DocumentOpened(quillet::TSynEdit& edit, const std::string& path);
    void DocumentFileChanged(quillet::TSynEdit& edit, const std::string& path);
    void DocumentSaved(quillet::TSynEdit& edit, const std::string& path);
    void DocumentClosing(quillet::TSynEdit& edit, const std::string& path);
    void CurrentDocumentChanged(quillet::TSynEdit& edit, const std::string& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Focus given before the window was first shown is not restored when it is activated.
    void showEvent(QShowEvent* event) override;
    // A window that gets the focus looks whether its file changed meanwhile.
    void changeEvent(QEvent* event) override;

private:
    void BuildToolBar();
    void BuildMenus();
    void BuildEditor();
    // The Run menu, before Help; its entry follows both boxes of the tool bar.
    void BuildRunMenu();
    void BuildFindInFiles();
    void UpdateRunEntry();
    void FormCreate(const std::vector<std::string>& arguments);
    // Caption, status bar, tool tips, the added menu entries and the opening place
    // (window_aids.cpp).
    void BuildWindowAids();
    void PlaceOnScreen();
    // Shows the file, its folder and its unsaved state in the caption.
    void UpdateCaption();
    // The text now matches the file on disk (loaded, or saved when `saved`) or belongs to no
    // file (new).
    void TextMatchesFile(bool saved = false);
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
    // Both are true only when the text was written (a failure has been shown); a cancelled
    // dialog is false too. A written text counts as unmodified.
    bool file_save();
    bool file_saveas();
    bool SaveTo(const std::string& path);
    // When the text is modified, asks whether to save it before `action` ("exiting"); true when
    // the command may go on: the user saved it successfully or chose not to.
    bool MayDiscard(const char* action);

public:
    // The question asked before the unsaved changes of `fileName` would be lost by `action`.
    [[nodiscard]] static std::string SaveChangesQuestion(const std::string& fileName,
                                                         const char* action);
    // The question asked before a save over a file that changed on disk since it was read.
    [[nodiscard]] static std::string ChangedOnDiskQuestion(const std::string& fileName);

private:
    // The current file changed on disk: reloaded at once when nothing is unsaved, else offered.
    void FileChangedOnDisk();
    // Reads the current file again, keeping the caret and the view; true when it did.
    bool ReloadKeepingView();
    // The text now equals the file `path` as read or written (empty: a new text): a new journal
    // and a new watch start from it.
    void TextIsFile(const std::string& path);
    // Puts a journal's text into the window; true when it did.
    bool RecoverJournal(const std::string& journal, const TSynJournalContents& contents);

    // -- editor_documents.cpp
    void BuildDocumentTabs();
    // A new empty document at the end of the tabs, set up as every one is and made current; not
    // announced yet (AnnounceDocument).
    TDocument& AddDocument();
    // Connects the document's control to the caption, the tab and the file-format fields.
    void FollowDocument(TDocument& document);
    void UpdateTab(const TDocument& document);
    void UpdateTabsShown();
    // Opens `path` as Open does: into the current document when it is pristine, else into a new
    // tab; the tab of a file open already is made current instead. True when it holds the file.
    bool OpenFileInTab(const std::string& path);
    // Names a file that does not exist yet in a document of its own (as the command line may).
    void OpenNewFileInTab(const std::string& path);
    // A new tab's text is in: DocumentOpened, then CurrentDocumentChanged (once for each tab).
    void AnnounceDocument();
    // Removes the document without a question.
    void DropDocument(int index);
    // Asks once about every unsaved document before `action`; true when the command may go on.
    bool MayDiscardAll(const char* action);

    // -- editor_files.cpp
    void BuildFileFormat();
    // Shows the file's encoding and line ending in the status bar; see TFileFormatStatus::Show.
    void ShowFileFormat(bool endingsMayDiffer = true);
    // Whether another main window is still open, so that closing this one ends nothing else.
    [[nodiscard]] bool OtherWindowOpen() const;

    void BuildPreferenceEntries();
    void ApplyPreferences();
    // The preferences with the document's .editorconfig over them, to its control only.
    void ApplyPreferencesTo(TDocument& document);
    void RebuildRecentMenu();
    // The file now open goes first in the recent list, with the caret's line.
    void RememberCurrentFile();
    void RememberFile(const TDocument& document);
    // After a file was loaded or named: its .editorconfig, its place in the recent list.
    void FileNamed(const std::string& path, bool loaded);
    // The document's language server follows its name (app/editor_lsp.cpp).
    void LanguageServerDocumentNamed(const std::string& path);
    void DropLanguageServerTools();
    void BuildLanguageServerKeys();
    // What the .editorconfig files say of line ends, charset and the final newline, applied to
    // the text: in full to a text with no file bytes of its own yet, and to a file read from disk
    // only as far as insert_final_newline = true (its own line ends and encoding stay).
    void ApplyEditorConfigToText();
    // Before the text is written to `path`: trailing blanks go when its .editorconfig says
    // trim_trailing_whitespace = true (one undo step); otherwise the text is written as it is.
    void ApplyEditorConfigBeforeSave(const std::string& path);
    void RestoreKeptGeometry();
    void KeepGeometry();

    int wheelZoomPending_ = 0; // a touchpad's small Ctrl+wheel steps, until they make a whole one
    std::unique_ptr<TQuilletDialogs> dialogs_;
    TAboutForm* aboutForm_ = nullptr;
    // The extension whose default program Run uses: the box's; but an executable file the box
    // shows only by its recognised language runs by itself, as its "#!" line says.
    [[nodiscard]] std::string RunExtension() const;
    // Where the program started: a relative file name from the command line is relative to it.
    std::string startDirectory_;
    bool terminating_ = false;
    TQuilletStatusBar* statusFields_ = nullptr;
    TShortcutsWindow* shortcutsWindow_ = nullptr;
    TCascadeSlot cascadeSlot_;
    std::vector<std::unique_ptr<TSynCustomHighlighter>> languageHighlighters_;
    bool fileFormatPending_ = false;
    bool fileFormatRecount_ = false;
    // Where journals are kept, once recovery is enabled: documents opened later journal there too.
    std::string recoveryFolder_;
    // Declared after the highlighters: the controls go first.
    std::vector<std::unique_ptr<TDocument>> documents_;
    TDocument* doc_ = nullptr; // the current one
    class TDocumentList* documentList_ = nullptr;
    // Set while the boxes are written for another current document: no language is chosen.
    bool switchingDocument_ = false;
};

} // namespace quillet
