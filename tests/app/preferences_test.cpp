// Preferences kept between starts, damaged settings files, zoom, Tab on a selection, .editorconfig.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <fstream>

#include <unistd.h>

#include "app/editor_preferences.h"
#include "app/editor_settings.h"
#include "app/editor_unit.h"
#include "app/editorconfig.h"
#include "app/preferences_window.h"
#include "app/settings.h"
#include "editor/SynBeautifier.h"
#include "editor/SynEdit.h"
#include "editor/SynEditCommands.h"
#include "editor/SynEditKeyCmds.h"
#include "platform/qt/hostwidget.h"
#include "tests/support/fresh_config_test.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

// Runs real main windows over a configuration folder of their own and checks what reaches the
// editor, the settings file and the next start. Start first rereads the settings store and then
// makes the window, so a second Start in one test stands for a second run of the program. The
// store is one shared instance: a change made through it, or through the preferences window, goes
// to the open editors and to the file. Dialogs are replaced by this recorder, which answers at
// once and collects error messages for counting. Later tests lay .editorconfig files, recent files
// and window geometry over the same path.
struct TCountingDialogs final : TQuilletDialogs {
    std::vector<std::string> errors;
    bool Confirm(const std::string&) override { return true; }
    std::optional<std::string> OpenFileName() override { return std::nullopt; }
    std::optional<std::string> SaveFileName() override { return std::nullopt; }
    void ShowError(const std::string& message) override { errors.push_back(message); }
};

// Each test starts the program afresh over its own empty configuration folder.
class Preferences : public test::TFreshConfigTest {
protected:
    // A new start of the program: the settings file is read again and a main window made.
    std::unique_ptr<TQuillet> Start(TCountingDialogs** dialogs = nullptr,
                                    std::vector<std::string> args = {}) {
        // Must come before the window is made. Without it a second Start would find the values
        // still in memory, and the test would prove nothing about the file.
        TSettingsStore::Reopen();
        auto d = std::make_unique<TCountingDialogs>();
        // Taken before the move, since d is empty afterwards. The window's constructor takes the
        // ownership, so the caller may use this pointer only while the window lives.
        if (dialogs) *dialogs = d.get();
        return std::make_unique<TQuillet>(std::move(args), nullptr, std::move(d));
    }
    QString ConfigFile() const { return config_.path() + QStringLiteral("/quillet/quillet.conf"); }
    void WriteConfig(const QByteArray& bytes) {
        // QFile::open makes no folders, and a fresh configuration folder need not have this one
        // yet.
        QDir().mkpath(config_.path() + QStringLiteral("/quillet"));
        QFile file(ConfigFile());
        // WriteOnly empties an existing file, so repeated calls replace the contents. A failed
        // ASSERT leaves this helper alone; the calling test runs on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(Preferences, NothingChangedGivesTodaysEditorAndWritesNothing) {
    auto window = Start();
    const TSynEdit& edit = window->SynEdit();
    EXPECT_EQ(edit.Font(), editor_form::kFont);
    EXPECT_EQ(edit.TabWidth(), 8);
    EXPECT_EQ(edit.RightEdge(), 80);
    // Tab on a multi-line selection indents it: the one option that differs from the control's own.
    EXPECT_EQ(edit.Options(), kDefaultEditorOptions + TSynEditorOptions{eoTabIndent});
    // clNone stands for no colour at all, so the caret's line is not highlighted by default.
    EXPECT_EQ(window->SynEdit().LineHighlightColor().Background(), clNone);
    EXPECT_TRUE(window->SynEdit().Gutter().PartOf<TSynGutterLineNumber>()->Visible());
    // The window is destroyed before the check, so that a write made while it goes down would be
    // caught too.
    window.reset();
    EXPECT_FALSE(QFile::exists(ConfigFile())) << "only a change is written";
}

TEST_F(Preferences, ASetPreferenceIsThereAtTheNextStart) {
    auto first = Start();
    // A copy: the changes below take effect only when SetPreferences hands the whole set back.
    TPreferences p = TSettingsStore::Instance().Preferences();
    p.tabWidth = 4;
    p.fontSize = 17;
    p.insertSpaces = false;
    p.smartHome = true;
    p.smartTabs = false;
    p.showWhitespace = true;
    p.highlightCurrentLine = true;
    // Stored as "show the margin" but checked below as eoHideRightMargin, so the sense is
    // reversed: false here means the option is set there.
    p.rightMargin = false;
    p.lineNumbers = false;
    TSettingsStore::Instance().SetPreferences(p);
    // Applied at once to the open window.
    EXPECT_EQ(first->SynEdit().TabWidth(), 4);
    EXPECT_EQ(first->SynEdit().Font().pixelSize, 17);
    // The first window is gone before the second start, which leaves the file as the link between
    // the two.
    first.reset();
    ASSERT_TRUE(QFile::exists(ConfigFile()));

    auto second = Start();
    TSynEdit& edit = second->SynEdit();
    // Compares the whole set, so a field that was lost or altered between writing and reading
    // fails here even if no editor option shows it.
    EXPECT_EQ(TSettingsStore::Instance().Preferences(), p);
    EXPECT_EQ(edit.TabWidth(), 4);
    EXPECT_EQ(edit.Font().pixelSize, 17);
    EXPECT_FALSE(edit.Options().Contains(eoTabsToSpaces));
    EXPECT_TRUE(edit.Options().Contains(eoEnhanceHomeKey));
    EXPECT_FALSE(edit.Options().Contains(eoSmartTabs));
    EXPECT_TRUE(edit.Options().Contains(eoShowSpecialChars));
    EXPECT_TRUE(edit.Options().Contains(eoHideRightMargin));
    EXPECT_NE(edit.LineHighlightColor().Background(), clNone);
    EXPECT_FALSE(edit.Gutter().PartOf<TSynGutterLineNumber>()->Visible());
}

TEST_F(Preferences, TheWindowStoresAndAppliesEachChangeAtOnce) {
    auto window = Start();
    // The entry is triggered as a user would, and the pointer is read only afterwards, when the
    // window must exist.
    window->MenuPreferences->trigger();
    TPreferencesWindow* prefs = window->PreferencesWindow;
    ASSERT_NE(prefs, nullptr);
    EXPECT_TRUE(prefs->isVisible());
    EXPECT_NE(prefs->ColourSchemeRow(), nullptr);
    // Setting the value in code sends the same change signal as a user's click. No confirming step
    // follows, so the next line sees the effect only if the change is applied at once.
    prefs->TabWidth->setValue(3);
    EXPECT_EQ(window->SynEdit().TabWidth(), 3);
    prefs->TabIndent->setChecked(false);
    EXPECT_FALSE(window->SynEdit().Options().Contains(eoTabIndent));
    prefs->RightMarginColumn->setValue(100);
    EXPECT_EQ(window->SynEdit().RightEdge(), 100);
    window.reset();
    auto again = Start();
    EXPECT_EQ(again->SynEdit().TabWidth(), 3);
    EXPECT_FALSE(again->SynEdit().Options().Contains(eoTabIndent));
    EXPECT_EQ(again->SynEdit().RightEdge(), 100);
}

// Auto-close and smart indent are off until one click in the window turns each on.
TEST_F(Preferences, AutoCloseAndSmartIndentAreOneClickAway) {
    auto window = Start();
    TSynEdit& edit = window->SynEdit();
    // The cast to a reference throws if the editor has another beautifier, which fails the test
    // instead of going on with a null pointer.
    auto& beautifier = dynamic_cast<TSynBeautifier&>(edit.Beautifier());
    EXPECT_FALSE(edit.Commands().AutoClose());
    EXPECT_FALSE(beautifier.SmartIndent());
    // One empty line, so that the text after a single keystroke shows whether a closing bracket
    // was added: "(" alone here, "()" once the option is on.
    edit.SetText("\n");
    edit.ExecuteCommand(ecChar, "(");
    EXPECT_EQ(edit.Text(), "(\n");

    window->MenuPreferences->trigger();
    TPreferencesWindow* prefs = window->PreferencesWindow;
    ASSERT_NE(prefs, nullptr);
    EXPECT_FALSE(prefs->AutoClose->isChecked());
    EXPECT_FALSE(prefs->SmartIndent->isChecked());
    prefs->AutoClose->setChecked(true);
    prefs->SmartIndent->setChecked(true);
    // The same editor and beautifier objects as before the click are asked, so the options must
    // reach the open window and not just the file.
    EXPECT_TRUE(edit.Commands().AutoClose());
    EXPECT_TRUE(beautifier.SmartIndent());
    edit.SetText("\n");
    edit.ExecuteCommand(ecChar, "(");
    EXPECT_EQ(edit.Text(), "()\n");
    window.reset();

    auto again = Start();
    EXPECT_TRUE(again->SynEdit().Commands().AutoClose());
    EXPECT_TRUE(dynamic_cast<TSynBeautifier&>(again->SynEdit().Beautifier()).SmartIndent());
}

TEST_F(Preferences, ADamagedFileGivesTheDefaultsAndOneMessage) {
    // In turn: a value that is no number, a number out of range, a bad switch beside a valid
    // tabWidth=4, and bytes that are no settings file. The last one gives its length of 10 because
    // it begins with a zero byte, at which a plain C string would end.
    const QByteArray damaged[] = {
        QByteArray("[editor]\ntabWidth=abc\nfontSize=13\n"),
        QByteArray("[editor]\ntabWidth=4000\n"),
        QByteArray("[editor]\nshowWhitespace=perhaps\ntabWidth=4\n"),
        QByteArray("\x00\xff\xfe[[[=\n\"\n", 10),
    };
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.toStdString());
        WriteConfig(bytes);
        TCountingDialogs* dialogs = nullptr;
        auto window = Start(&dialogs);
        EXPECT_EQ(dialogs->errors.size(), 1u);
        // The third file holds a valid tabWidth=4 and still gives 8: one bad value makes the good
        // ones beside it count for nothing.
        EXPECT_EQ(window->SynEdit().TabWidth(), 8);
        EXPECT_FALSE(window->SynEdit().Options().Contains(eoShowSpecialChars));
        // A second window of the same run does not repeat the message.
        auto d2 = std::make_unique<TCountingDialogs>();
        TCountingDialogs* second = d2.get();
        // Made directly and not through Start, which would reopen the store and so begin a new run
        // with a message of its own.
        TQuillet other(std::vector<std::string>{}, nullptr, std::move(d2));
        EXPECT_TRUE(second->errors.empty());
        // What the user had is kept aside before a change is written over it.
        TSettingsStore::Instance().Set(settings_keys::kTabWidth, 5);
        QFile copy(ConfigFile() + QStringLiteral(".damaged"));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        // Byte for byte what WriteConfig put there, not a tidied form of it.
        EXPECT_EQ(copy.readAll(), bytes);
        copy.close();
        // Removed so that a copy left by this round cannot pass for the copy of the next one.
        QFile::remove(copy.fileName());
        EXPECT_EQ(TSettingsStore::Instance().Get(settings_keys::kTabWidth), 5);
    }
}

// A folder where the file belongs cannot be read as one, and is never removed to make room.
TEST_F(Preferences, AFolderInTheFilesPlaceGivesTheDefaultsAndOneMessageAndStays) {
    // Makes a folder named like the settings file, with another folder in it, so that neither
    // reading nor replacing it as a file can work.
    QDir().mkpath(ConfigFile() + QStringLiteral("/inside"));
    TCountingDialogs* dialogs = nullptr;
    auto window = Start(&dialogs);
    EXPECT_EQ(dialogs->errors.size(), 1u);
    EXPECT_EQ(window->SynEdit().TabWidth(), 8);
    const int size = window->SynEdit().Font().pixelSize;
    window->Zoom(+1); // in force for this run, though it cannot be written
    EXPECT_GT(window->SynEdit().Font().pixelSize, size);
    // Checked after the zoom, because storing the zoom is the step that might have cleared the
    // path.
    EXPECT_TRUE(QFileInfo(ConfigFile() + QStringLiteral("/inside")).isDir());
}

TEST_F(Preferences, AnUnreadableFileGivesTheDefaultsAndOneMessage) {
    // Root may read a file whatever its permission bits say, so the case cannot be set up.
    if (::geteuid() == 0) GTEST_SKIP() << "every file is readable for root";
    WriteConfig("[editor]\ntabWidth=4\n");
    // The contents are valid and only the read permission is missing. The width of 8 below, not 4,
    // shows that nothing was taken from the file.
    QFile::setPermissions(ConfigFile(), QFileDevice::WriteOwner);
    TCountingDialogs* dialogs = nullptr;
    auto window = Start(&dialogs);
    EXPECT_EQ(dialogs->errors.size(), 1u);
    EXPECT_EQ(window->SynEdit().TabWidth(), 8);
}

// Shown and active, so that the window's shortcuts reach their entries.
void ShowActive(TQuillet& window) {
    window.show();
    window.activateWindow();
    // Activation is granted by the window system some time after the request, so the test has to
    // wait for it. A failure returns from this helper only, not from the calling test.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.Editor->setFocus();
}

TEST_F(Preferences, ZoomStepsAndResetsFromTheKeyboardAndNeverTypes) {
    auto window = Start();
    ShowActive(*window);
    TSynEdit& edit = window->SynEdit();
    edit.SetText("one\ntwo\n");
    // Cleared after SetText, so that the last check can tell whether a shortcut also reached the
    // text as typing.
    edit.SetModified(false);
    const int height = edit.LineHeight(), width = edit.CharWidth(), gutter = edit.Gutter().Width();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(window->Editor, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_GT(edit.LineHeight(), height);
    EXPECT_GT(edit.CharWidth(), width);
    EXPECT_GT(edit.Gutter().Width(), gutter) << "the gutter follows the font";
    // The zoom is stored as a count of steps: three presses give 3, the minus below gives 2, and
    // Ctrl+0 brings the starting font back.
    EXPECT_EQ(TSettingsStore::Instance().Preferences().zoom, 3);
    QTest::keyClick(window->Editor, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(TSettingsStore::Instance().Preferences().zoom, 2);
    QTest::keyClick(window->Editor, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(edit.LineHeight(), height);
    EXPECT_EQ(edit.CharWidth(), width);
    EXPECT_EQ(edit.Font(), editor_form::kFont);
    // Had a key been typed as well as taken as a shortcut, "=", "-" or "0" would stand in the
    // text.
    EXPECT_EQ(edit.Text(), "one\ntwo\n");
    EXPECT_FALSE(edit.Modified());
}

TEST_F(Preferences, CtrlWheelZoomsAndTheZoomIsKept) {
    auto window = Start();
    ShowActive(*window);
    TSynEdit& edit = window->SynEdit();
    const int height = edit.LineHeight();
    const int top = edit.ViewTopLine();
    QWidget* viewport = window->Editor->viewport();
    // An angle of 120 is one notch of a common wheel, turned away from the user. The event goes to
    // the viewport, the part of a scroll area that receives the mouse.
    QWheelEvent up(QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)), QPoint(),
                   QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns, so the new line height can be read at once and the
    // event may live on the stack.
    QApplication::sendEvent(viewport, &up);
    EXPECT_GT(edit.LineHeight(), height);
    EXPECT_EQ(edit.ViewTopLine(), top) << "a zoom is no scroll";
    window.reset();
    auto again = Start();
    EXPECT_GT(again->SynEdit().LineHeight(), height);
}

TEST_F(Preferences, ZoomKeepsTheCaretsLineInPlace) {
    auto window = Start();
    window->resize(700, 500);
    ShowActive(*window);
    TSynEdit& edit = window->SynEdit();
    std::string text;
    for (int i = 1; i <= 300; ++i)
        text += "line " + std::to_string(i) + "\n";
    edit.SetText(text);
    edit.SetViewTopLine(100);
    edit.SetCaretXY({1, 105});
    const int rowsAbove = edit.CaretY() - edit.ViewTopLine();
    window->Zoom(+1);
    window->Zoom(+1);
    EXPECT_EQ(edit.CaretY() - edit.ViewTopLine(), rowsAbove);
    window->Zoom(0);
    EXPECT_EQ(edit.CaretY() - edit.ViewTopLine(), rowsAbove);
}

TEST_F(Preferences, TabIndentsAThreeLineSelectionAndShiftTabRemovesItOneUndoEach) {
    auto window = Start();
    TSynEdit& edit = window->SynEdit();
    const std::string original = "alpha\nbeta\ngamma\nrest\n";
    edit.SetText(original);
    edit.SetBlockBegin({1, 1});
    edit.SetBlockEnd({6, 3});
    const std::string unit(std::size_t(edit.BlockIndent()), ' ');
    const std::string indented = unit + "alpha\n" + unit + "beta\n" + unit + "gamma\nrest\n";
    edit.ExecuteCommand(ecTab);
    EXPECT_EQ(edit.Text(), indented);
    // Nothing is selected again in between, so Tab has to leave the three lines selected for
    // Shift+Tab to find them.
    edit.ExecuteCommand(ecShiftTab);
    EXPECT_EQ(edit.Text(), original);
    // The newest step goes first: this takes back the unindenting and gives the indented text
    // again. Had the lines been separate steps, some would still be unindented.
    edit.Undo();
    EXPECT_EQ(edit.Text(), indented) << "Shift+Tab is one undo step";
    edit.Undo();
    EXPECT_EQ(edit.Text(), original) << "Tab is one undo step";
}

void WriteFile(const QString& path, const std::string& bytes) {
    // Binary mode writes line ends as given. The stream is a temporary, so the file is flushed and
    // closed when the statement ends and can be read right after.
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

// With smart tabs (the editor's own way) Tab aligns to the next word of the line above; without,
// it goes to the next tab stop, one indent unit.
TEST_F(Preferences, TabAlignsToTheLineAboveOnlyWithSmartTabs) {
    auto window = Start();
    TPreferences p = TSettingsStore::Instance().Preferences();
    p.tabWidth = 4;
    TSettingsStore::Instance().SetPreferences(p);
    TSynEdit& edit = window->SynEdit();
    for (const bool smart : {true, false}) {
        SCOPED_TRACE(smart);
        p.smartTabs = smart;
        TSettingsStore::Instance().SetPreferences(p);
        // Set afresh in each round, so that both ways start from an empty line below the same
        // text.
        edit.SetText("def f(self, x):\n\n");
        edit.SetCaretXY({1, 2});
        edit.ExecuteCommand(ecTab);
        EXPECT_EQ(edit.CaretX(), 5); // "f" and the first tab stop alike
        edit.ExecuteCommand(ecTab);
        // The next blank-separated word of the line above, "x):", starts in column 13; the next
        // tab stop is 9.
        EXPECT_EQ(edit.CaretX(), smart ? 13 : 9);
    }
}

TEST_F(Preferences, EditorConfigAppliesBelowItsFolderOnly) {
    QTemporaryDir project, outside;
    ASSERT_TRUE(project.isValid() && outside.isValid());
    // "root = true" ends the search for further .editorconfig files upwards, so one in a parent of
    // the temporary folder cannot change the result.
    WriteFile(project.filePath(QStringLiteral(".editorconfig")),
              "root = true\n[*]\nindent_style = tab\ntab_width = 4\n");
    // The source file lies one folder deeper than the .editorconfig, so the reader must walk up to
    // find it.
    QDir(project.path()).mkpath(QStringLiteral("src"));
    const QString inside = project.filePath(QStringLiteral("src/main.c"));
    const QString other = outside.filePath(QStringLiteral("main.c"));
    WriteFile(inside, "int x;\n");
    WriteFile(other, "int y;\n");

    const TEditorConfig config = ReadEditorConfig(inside.toStdString());
    EXPECT_EQ(config.indentWithTabs, true);
    EXPECT_EQ(config.tabWidth, 4);
    EXPECT_TRUE(ReadEditorConfig(other.toStdString()).Empty());

    auto window = Start(nullptr, {inside.toStdString()});
    EXPECT_EQ(window->SynEdit().TabWidth(), 4);
    // indent_style = tab switches off the conversion to spaces, which the preferences have on, as
    // the second window shows.
    EXPECT_FALSE(window->SynEdit().Options().Contains(eoTabsToSpaces));
    EXPECT_EQ(window->FileEditorConfig().tabWidth, 4);
    // The next file, outside the project, has the preferences again.
    auto second = Start(nullptr, {other.toStdString()});
    EXPECT_EQ(second->SynEdit().TabWidth(), 8);
    EXPECT_TRUE(second->SynEdit().Options().Contains(eoTabsToSpaces));
    // A preference change keeps the file's own settings over it.
    TPreferences p = TSettingsStore::Instance().Preferences();
    p.tabWidth = 2;
    // Both windows are still open and this one call reaches both: the first stays at the 4 of its
    // .editorconfig, the second takes the 2.
    TSettingsStore::Instance().SetPreferences(p);
    EXPECT_EQ(window->SynEdit().TabWidth(), 4);
    EXPECT_EQ(second->SynEdit().TabWidth(), 2);
}

// Line ends, charset and the final newline shape a text that has no bytes of its own yet; a file
// read from disk keeps its own, and only gains the final newline it is asked for.
TEST_F(Preferences, EditorConfigShapesNewTextsAndGivesFilesTheirFinalNewline) {
    QTemporaryDir project;
    ASSERT_TRUE(project.isValid());
    WriteFile(
        project.filePath(QStringLiteral(".editorconfig")),
        "root = true\n[*.txt]\nend_of_line = crlf\ncharset = latin1\ninsert_final_newline = false\n"
        "[*.c]\nend_of_line = crlf\ninsert_final_newline = true\n");
    // EXPECT and not ASSERT, because ASSERT can only be used where the function returns nothing.
    // The file is opened without text mode, so carriage returns are seen.
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    };

    // No such file exists yet. The window opens an empty text under this name, and the [*.txt]
    // section decides how it is first written.
    const QString fresh = project.filePath(QStringLiteral("new.txt"));
    auto window = Start(nullptr, {fresh.toStdString()});
    window->SynEdit().SetSelText("caf\xc3\xa9\nna\xc3\xafve"); // typed, as a user would
    window->btnSaveClick();
    // The two UTF-8 bytes C3 A9 become the one Latin-1 byte E9, C3 AF becomes EF, the line break
    // becomes CR LF, and no newline follows the last line.
    EXPECT_EQ(bytesOf(fresh), "caf\xe9\r\nna\xefve");

    // A file with LF lines and no final newline: its LF lines stay, the newline is added.
    const QString existing = project.filePath(QStringLiteral("old.c"));
    WriteFile(existing, "int x;\nint y;");
    auto second = Start(nullptr, {existing.toStdString()});
    // Saved without an edit, and the missing newline is still added.
    second->btnSaveClick();
    // The section also asks for crlf, but the file's own LF wins, for the added newline too.
    EXPECT_EQ(bytesOf(existing), "int x;\nint y;\n");
}

// trim_trailing_whitespace = true: saving first takes the trailing blanks off as one undo step,
// the caret on a trimmed line at its new end; without the key (or with false) a file keeps its
// blanks byte for byte.
TEST_F(Preferences, EditorConfigTrimsTrailingBlanksOnSaveOnlyWhenAsked) {
    QTemporaryDir project;
    ASSERT_TRUE(project.isValid());
    WriteFile(project.filePath(QStringLiteral(".editorconfig")),
              "root = true\n[*.c]\ntrim_trailing_whitespace = true\n"
              "[*.h]\ntrim_trailing_whitespace = false\n");
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    };
    // Covers a space with a tab, an empty line, blanks before CR LF, an indented line, and a last
    // line without a newline.
    const std::string blanks = "int x; \t\n\nvoid f() {  \r\n  a;\n}   ";

    const QString trimmed = project.filePath(QStringLiteral("a.c"));
    WriteFile(trimmed, blanks);
    auto window = Start(nullptr, {trimmed.toStdString()});
    TSynEdit& edit = window->SynEdit();
    // "int x;" fills columns 1 to 6, the space is 7 and the tab 8, so column 9 is behind both.
    // After the trim the line ends at column 7, where the caret must be.
    edit.SetLogicalCaretXY({9, 1}); // in the blanks of line 1
    // Marks the text as unsaved without editing it, so the one undo group gained below belongs to
    // the trim.
    edit.SetModified(true);
    const int groups = edit.TextBuffer().Undos().GroupCount();
    window->btnSaveClick();
    // The CR LF and the indent before "a;" stay, and no final newline is added, since the section
    // does not ask for one.
    EXPECT_EQ(bytesOf(trimmed), "int x;\n\nvoid f() {\r\n  a;\n}");
    EXPECT_EQ(edit.TextBuffer().Undos().GroupCount(), groups + 1);
    EXPECT_EQ(edit.LogicalCaretXY(), (TPoint{7, 1}));
    EXPECT_FALSE(edit.Modified());
    // One undo must bring back the blanks of the first and the last line together. TextView counts
    // lines from 0, unlike the caret.
    edit.RunCommand(ecUndo);
    EXPECT_EQ(edit.TextView().Get(0), "int x; \t");
    EXPECT_EQ(edit.TextView().Get(4), "}   ");

    // b.h has the key set to false, while c.txt matches no section at all.
    for (const char* name : {"b.h", "c.txt"}) {
        SCOPED_TRACE(name);
        const QString kept = project.filePath(QString::fromUtf8(name));
        WriteFile(kept, blanks);
        auto other = Start(nullptr, {kept.toStdString()});
        other->SynEdit().SetModified(true);
        other->btnSaveClick();
        EXPECT_EQ(bytesOf(kept), blanks);
    }
}

TEST_F(Preferences, ABrokenEditorConfigIsReportedAndIgnored) {
    QTemporaryDir project;
    // The section header is never closed, so the indent_style below it must not take effect. The
    // result is empty, but its error text says why.
    WriteFile(project.filePath(QStringLiteral(".editorconfig")),
              "root = true\n[*\nindent_style = tab\n");
    const QString file = project.filePath(QStringLiteral("a.txt"));
    WriteFile(file, "x\n");
    const TEditorConfig config = ReadEditorConfig(file.toStdString());
    EXPECT_TRUE(config.Empty());
    EXPECT_FALSE(config.error.empty());
}

TEST_F(Preferences, RecentFilesKeepTheirLineAndAMissingOneGoesWhenChosen) {
    QTemporaryDir files;
    const QString a = files.filePath(QStringLiteral("a.txt")),
                  b = files.filePath(QStringLiteral("b.txt"));
    std::string many;
    for (int i = 1; i <= 50; ++i)
        many += "row\n";
    WriteFile(a, many);
    WriteFile(b, "b\n");
    {
        auto window = Start(nullptr, {a.toStdString()});
        window->SynEdit().SetCaretXY({1, 30});
        // Closing records the caret's line, and the block then destroys the window before the list
        // is read.
        window->close();
    }
    std::vector<TRecentFile> recent = TSettingsStore::Instance().RecentFiles();
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0], (TRecentFile{a.toStdString(), 30}));

    auto window = Start(nullptr, {b.toStdString()});
    ASSERT_EQ(TSettingsStore::Instance().RecentFiles().size(), 2u);
    // The newest file stands first. The entry for a.txt was read back from disk by Start and moved
    // to second place.
    EXPECT_EQ(TSettingsStore::Instance().RecentFiles()[0].path, b.toStdString());
    window->OpenRecentFile(a.toStdString());
    EXPECT_EQ(window->CurrentFileName(), a.toStdString());
    EXPECT_EQ(window->SynEdit().CaretY(), 30);

    QFile::remove(b);
    // The signal is sent by hand, so the menu fills its entries without being shown. b.txt is
    // deleted just before, so it must be found missing at this point.
    emit window->MenuOpenRecent->aboutToShow();
    const QList<QAction*> entries = window->MenuOpenRecent->actions();
    ASSERT_EQ(entries.size(), 2);
    // An entry without the property gives an invalid QVariant, which reads as false, so existing
    // files are passed over.
    const auto missing = std::find_if(entries.begin(), entries.end(), [](QAction* e) {
        return e->property("quilletMissing").toBool();
    });
    ASSERT_NE(missing, entries.end());
    (*missing)->trigger();
    recent = TSettingsStore::Instance().RecentFiles();
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].path, a.toStdString());
    EXPECT_EQ(window->CurrentFileName(), a.toStdString())
        << "choosing a missing file opens nothing";
}

// A name given relative to the folder the program started in is kept absolute, so a start from
// another folder still finds it.
TEST_F(Preferences, RecentFilesAreKeptByTheirAbsoluteName) {
    QTemporaryDir files;
    WriteFile(files.filePath(QStringLiteral("rel.txt")), "one\ntwo\n");
    // The current folder belongs to the whole process, so it is remembered here and put back
    // before the checks.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(files.path()));
    {
        auto window = Start(nullptr, {"rel.txt"});
        window->SynEdit().SetCaretXY({1, 2});
        window->close();
    }
    QDir::setCurrent(before);
    const std::vector<TRecentFile> recent = TSettingsStore::Instance().RecentFiles();
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0], (TRecentFile{files.filePath(QStringLiteral("rel.txt")).toStdString(), 2}));
}

TEST_F(Preferences, TheRecentListHoldsTenFiles) {
    TSettingsStore& store = TSettingsStore::Instance();
    for (int i = 0; i < 15; ++i)
        store.AddRecentFile({"/tmp/file" + std::to_string(i), i + 1});
    store.AddRecentFile({"/tmp/file12", 7});
    TSettingsStore::Reopen();
    // Instance is asked again after Reopen instead of using the reference from before it, and the
    // list now comes from the file.
    const std::vector<TRecentFile> recent = TSettingsStore::Instance().RecentFiles();
    ASSERT_EQ(recent.size(), 10u);
    EXPECT_EQ(recent[0], (TRecentFile{"/tmp/file12", 7}));
    EXPECT_EQ(recent[1].path, "/tmp/file14");
}

TEST_F(Preferences, TheLastClosedWindowsGeometryIsKept) {
    {
        auto window = Start();
        window->setGeometry(100, 120, 640, 400);
        window->show();
        window->close();
    }
    auto window = Start();
    // Holds before the new window is shown, so the size is restored while it is made. The position
    // is not compared.
    EXPECT_EQ(window->size(), QSize(640, 400));
}

} // namespace
} // namespace quillet
