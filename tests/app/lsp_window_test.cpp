// A window with a scripted language server: the server's copy follows every edit, diagnostics
// show as marks with their message, F8 goes to them, completion pops up, filters and inserts,
// a definition moves the caret and Alt+Left brings it back, and a crash restarts the server.
#include "app/color_schemes.h"
#include "app/editor_unit.h"
#include "app/lsp_window_tools.h"
#include "editor/SynEdit.h"
#include "editor/SynEditKeyCmds.h"
#include "editor/SynGutterDiagnostics.h"
#include "lsp/LspTextSync.h"
#include "platform/qt/hostwidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QToolTip>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <semaphore>
#include <sstream>

using namespace quillet;

namespace {

// tests/lsp/fake_server.py, found from this folder's data path without that folder existing.
const std::string kServer = (std::filesystem::path(QUILLET_TEST_DATA).parent_path().parent_path() /
                             "lsp" / "fake_server.py")
                                .string();

// Runs the event loop until `done` holds or 10 s passed.
bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // running any events. Each pass handles pending events for at most 20 ms, which is how server
    // output and timers get their turn while a test waits.
    while (!done()) {
        if (clock.elapsed() > 10000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

std::string ReadAll(const std::string& path) {
    // Binary mode keeps the bytes as the server wrote them. A file that does not exist yet reads
    // as an empty string, so a waiting test can poll before the server has written anything.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A temporary project with one C file, and the environment that makes the scripted server its
// language server. Declare it before the Window: the table has to be set when the window opens the
// file, and the window must be gone before the folder is removed. Further FAKE_LSP_ variables go
// between the two, because a process gets its environment when it is started.
struct Project {
    std::filesystem::path folder;
    std::string file;
    // Path of the file in which the server keeps its copy of the document; tests compare it with
    // the editor's text.
    std::string serverText;
    explicit Project(const std::string& text, const char* extra = "") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quillet-lsp-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        std::filesystem::create_directory(folder / ".git");
        file = (folder / "main.c").string();
        serverText = (folder / "server-copy.txt").string();
        std::ofstream(file, std::ios::binary) << text;
        const std::string table = std::string(R"([{"command":"python3","arguments":[")") + kServer +
                                  R"("],"languages":["cpp"]}])";
        ::setenv("QUILLET_LANGUAGE_SERVERS", table.c_str(), 1);
        ::setenv("FAKE_LSP_TEXT", serverText.c_str(), 1);
        (void)extra;
    }
    // The environment belongs to the whole test program, so it is put back for the next test. The
    // table becomes an empty array and is not unset, because without the variable the stored table
    // would be read.
    ~Project() {
        ::setenv("QUILLET_LANGUAGE_SERVERS", "[]", 1);
        ::unsetenv("FAKE_LSP_CRASH");
        ::unsetenv("FAKE_LSP_GARBAGE");
        ::unsetenv("FAKE_LSP_ENCODING");
        ::unsetenv("FAKE_LSP_FLOOD");
        // The overload with an error code does not throw, which matters in a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// The main window opened on the project's file, with shortcuts to its editor and language-server
// parts. The members depend on their order: edit is bound from window, so window has to be
// declared first. The reference stays with the first document's editor even when another tab comes
// to the front; window.SynEdit() gives the current one.
struct Window {
    TQuillet window;
    TSynEdit& edit = window.SynEdit();
    explicit Window(const Project& p) : window(std::vector<std::string>{p.file}) {
        window.show();
        window.activateWindow();
        window.Editor->setFocus();
    }
    // Needs a window that has its language-server tools; Link() tests for them first.
    TLspWindowTools& Tools() { return *window.LanguageServerTools(); }
    // Null when the window has no tools or the document has no server, so Opened() and Marks() can
    // be polled from the start.
    TLspDocumentLink* Link() { return window.LanguageServerTools() ? Tools().Link() : nullptr; }
    bool Opened() { return Link() && Link()->Opened(); }
    // Without a link this is 0, so waiting for a positive number of marks also waits for the
    // server to be attached.
    std::size_t Marks() { return Link() ? Link()->Markup().Diagnostics().size() : 0; }
    void Type(const QString& text) { QTest::keyClicks(window.Editor, text); }
};

} // namespace

TEST(LspWindow, ServerCopyFollowsEditsAndDiagnosticsShow) {
    for (const char* encoding : {"utf-16", "utf-8"}) {
        // The second line holds "bad" twice, with a two-byte and a four-byte character between
        // them. The second one starts at offset 25 in UTF-16 units but 28 in bytes, so the two
        // encodings name the same place by different numbers.
        Project p("int main() {\n    return 0; // bad \xC3\xA9\xF0\x9F\x98\x80 bad\n}\n");
        ::setenv("FAKE_LSP_ENCODING", encoding, 1);
        Window w(p);
        ASSERT_TRUE(WaitFor([&] { return w.Marks() == 2; })) << encoding;
        const TSynDiagnosticMark& second = w.Link()->Markup().Diagnostics()[1];
        // After "é" (2 bytes) and the astral character (4 bytes): byte columns, not units.
        EXPECT_EQ(second.startLine, 2) << encoding;
        // Offset 28 counted from one is 29; the end, 32, is one past the last byte of the word.
        EXPECT_EQ(second.startByte, 29) << encoding;
        EXPECT_EQ(second.endByte, 32) << encoding;
        EXPECT_EQ(second.message, "fake: bad word");

        // Edits, undo and redo: the server's copy is the editor's text each time.
        w.edit.SetLogicalCaretXY({5, 2});
        w.Type("x");
        w.edit.RunCommand(ecChar, "\xC3\xA9");
        w.Type("y bad");
        w.edit.SetLogicalCaretXY({1, 3});
        QTest::keyClick(w.window.Editor, Qt::Key_Return);
        QTest::keyClick(w.window.Editor, Qt::Key_Backspace);
        QTest::keyClick(w.window.Editor, Qt::Key_Backspace);
        w.edit.Undo();
        w.edit.Undo();
        w.edit.Redo();
        // The server writes its copy in its own time, so equality is polled for and not checked
        // once.
        const auto same = [&] {
            return ReadAll(p.serverText) == lsp::DocumentText(w.edit.TextView());
        };
        ASSERT_TRUE(WaitFor(same)) << ReadAll(p.serverText) << "\n---\n"
                                   << lsp::DocumentText(w.edit.TextView());
        // The third mark is the typed "bad", found although it runs straight into "return".
        EXPECT_TRUE(WaitFor([&] { return w.Marks() == 3; }));
        EXPECT_EQ(w.edit.Text(), lsp::DocumentText(w.edit.TextView())); // nothing else was typed
    }
}

TEST(LspWindow, F8GoesToTheNextDiagnosticAndShowsItsMessage) {
    Project p("one bad\ntwo\nthree bad\n");
    Window w(p);
    ASSERT_TRUE(WaitFor([&] { return w.Marks() == 2; }));
    // Kept to show at the end that F8 moves the caret and changes no text.
    const std::string before = w.edit.Text();
    EXPECT_EQ(w.edit.LogicalCaretXY(), (TPoint{1, 1})); // the server's news moved nothing
    QTest::keyClick(w.window.Editor, Qt::Key_F8);
    EXPECT_EQ(w.edit.LogicalCaretXY(), (TPoint{5, 1}));
    QTest::keyClick(w.window.Editor, Qt::Key_F8);
    EXPECT_EQ(w.edit.LogicalCaretXY(), (TPoint{7, 3}));
    QTest::keyClick(w.window.Editor, Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(w.edit.LogicalCaretXY(), (TPoint{5, 1}));
    EXPECT_EQ(w.Link()->MessageAt(5, 1), "fake: bad word");
    EXPECT_EQ(w.edit.Text(), before);
}

TEST(LspWindow, CompletionFiltersAcceptsAndCloses) {
    Project p("int x;\n\n");
    Window w(p);
    ASSERT_TRUE(WaitFor([&] { return w.Opened(); }));
    w.edit.SetLogicalCaretXY({1, 2});
    w.Type("a");
    ASSERT_TRUE(WaitFor([&] { return w.Tools().CompletionVisible(); }));
    // With "apr" typed, one entry is left. Accepting it replaces these three letters, so the line
    // reads "apricot" and not "aprapricot", and the Return goes to the list without breaking the
    // line.
    w.Type("pr");
    ASSERT_TRUE(WaitFor([&] { return w.Tools().CompletionList()->count() == 1; }));
    EXPECT_EQ(w.Tools().CompletionList()->item(0)->text(), "apricot");
    QTest::keyClick(w.window.Editor, Qt::Key_Return);
    EXPECT_FALSE(w.Tools().CompletionVisible());
    EXPECT_EQ(w.edit.TextView().Get(1), "apricot");
    EXPECT_EQ(w.edit.LogicalCaretXY(), (TPoint{8, 2}));
    // Escape closes without inserting; Ctrl+Space asks; a snippet goes in as plain text.
    QTest::keyClick(w.window.Editor, Qt::Key_Space);
    QTest::keyClick(w.window.Editor, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return w.Tools().CompletionVisible(); }));
    QTest::keyClick(w.window.Editor, Qt::Key_Escape);
    EXPECT_FALSE(w.Tools().CompletionVisible());
    EXPECT_EQ(w.edit.TextView().Get(1), "apricot ");
    w.Type("f");
    ASSERT_TRUE(WaitFor(
        [&] { return w.Tools().CompletionList()->count() == 1 && w.Tools().CompletionVisible(); }));
    QTest::keyClick(w.window.Editor, Qt::Key_Tab);
    EXPECT_EQ(w.edit.TextView().Get(1), "apricot fn(arg, more)");
    // "apricot " takes 8 bytes and "fn(" 3 more, so the placeholder "arg" starts at byte 12.
    EXPECT_EQ(w.edit.LogicalCaretXY(), (TPoint{12, 2})); // on the first placeholder
}

TEST(LspWindow, DefinitionMovesTheCaretAndAltLeftGoesBack) {
    Project p("int target;\nint main() { return target; }\n");
    Window w(p);
    ASSERT_TRUE(WaitFor([&] { return w.Opened(); }));
    // Byte 22 lies inside "target", which starts at 21; the request works from within a word.
    w.edit.SetLogicalCaretXY({22, 2});
    QTest::keyClick(w.window.Editor, Qt::Key_F12);
    // The jump waits for the server's answer. The way back is a matter of the window alone and is
    // checked at once.
    ASSERT_TRUE(WaitFor([&] { return w.edit.LogicalCaretXY() == TPoint{5, 1}; }));
    QTest::keyClick(w.window.Editor, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(w.edit.LogicalCaretXY(), (TPoint{22, 2}));
}

TEST(LspWindow, CrashedServerIsRestartedAndBrokenOneCutOff) {
    {
        Project p("a bad line\n");
        ::setenv("FAKE_LSP_CRASH", "1", 1);
        Window w(p);
        ASSERT_TRUE(WaitFor([&] { return w.Marks() == 1; }));
        // The process id tells the restarted server from the first one, as the link may report an
        // open document in both cases.
        const qint64 first = w.Link()->Session()->ProcessId();
        w.Type("x"); // the server exits on its first change
        // Opened() alone could still be true of the old process, and an id of 0 would also differ
        // from the first. Together the three conditions mean that a new process runs and has been
        // given the document.
        ASSERT_TRUE(WaitFor([&] {
            return w.Opened() && w.Link()->Session()->ProcessId() != first &&
                   w.Link()->Session()->ProcessId() != 0;
        }));
        EXPECT_TRUE(WaitFor([&] { return w.Marks() == 1; }));
        // The typed character that set off the crash stays in the text.
        EXPECT_EQ(w.edit.TextView().Get(0), "xa bad line");
    }
    {
        Project p("text\n");
        ::setenv("FAKE_LSP_GARBAGE", "1", 1);
        Window w(p);
        // Output that is not the protocol stops the session for good instead of starting it again.
        // The link stays, so its session can still be asked, and the text is untouched.
        ASSERT_TRUE(WaitFor([&] { return w.Link() && w.Link()->Session()->Stopped(); }));
        EXPECT_EQ(w.edit.TextView().Get(0), "text");
    }
}

TEST(LspWindow, MissingServerIsAQuietNote) {
    Project p("int x;\n");
    ::setenv("QUILLET_LANGUAGE_SERVERS",
             R"([{"command":"no-such-server-here","languages":["cpp"]}])", 1);
    // The table set by Project was replaced above; this has to happen before the window opens the
    // file and looks for a server.
    Window w(p);
    EXPECT_EQ(w.Link(), nullptr);
    // With no link there is no mark to go to, and the key must not change the text either.
    QTest::keyClick(w.window.Editor, Qt::Key_F8); // harmless
    EXPECT_EQ(w.edit.TextView().Get(0), "int x;");
}

TEST(LspWindow, ServerCopyFollowsTheTrimmedView) {
    Project p("one\ntwo\nthree\n");
    Window w(p);
    ASSERT_TRUE(WaitFor([&] { return w.Opened(); }));
    TSynEditorOptions options = w.edit.Options();
    // With this option trailing blanks are removed when the caret leaves a line, a change that no
    // key makes directly and that the server still has to be told of.
    options.Include(eoTrimTrailingSpaces);
    w.edit.SetOptions(options);
    // The server's copy is compared with TextView(), the trimmed view the editor shows, as the
    // test is about that view.
    const auto same = [&] { return ReadAll(p.serverText) == lsp::DocumentText(w.edit.TextView()); };
    w.edit.SetLogicalCaretXY({4, 1});
    w.Type("  x  ");
    QTest::keyClick(w.window.Editor, Qt::Key_Down); // the caret leaves: the blanks go
    ASSERT_TRUE(WaitFor(same)) << ReadAll(p.serverText);
    // The same again with a line break: blanks are typed before Return, and the new line is left
    // with a blank at its end.
    w.Type("  ");
    QTest::keyClick(w.window.Editor, Qt::Key_Return);
    w.Type("y ");
    QTest::keyClick(w.window.Editor, Qt::Key_Up);
    ASSERT_TRUE(WaitFor(same)) << ReadAll(p.serverText);
    // Undo and redo replay edits and trimming alike, and the two copies must agree after each run
    // of six.
    for (int i = 0; i < 6; ++i)
        w.edit.Undo();
    ASSERT_TRUE(WaitFor(same)) << ReadAll(p.serverText);
    for (int i = 0; i < 6; ++i)
        w.edit.Redo();
    ASSERT_TRUE(WaitFor(same)) << ReadAll(p.serverText) << "\n---\n"
                               << lsp::DocumentText(w.edit.TextView());
}

TEST(LspWindow, ToolTipShowsTheDiagnosticOrTheServersHover) {
    Project p("a bad line\n");
    Window w(p);
    ASSERT_TRUE(WaitFor([&] { return w.Marks() == 1; }));
    QWidget* area = w.window.Editor->viewport();
    const auto tipAt = [&](int byteX) {
        const TPoint cell{byteX, 1};
        const int x = w.edit.TextAreaLeft(true) + (cell.x - 1) * w.edit.CharWidth() + 2;
        const int y = w.edit.LineHeight() / 2;
        QHelpEvent help(QEvent::ToolTip, QPoint(x, y), area->mapToGlobal(QPoint(x, y)));
        // A sent event does not move the pointer, so it is placed at the same spot by hand.
        QCursor::setPos(area->mapToGlobal(QPoint(x, y)));
        QApplication::sendEvent(area, &help);
    };
    // Column 4 is inside "bad", which covers 3 to 5, so the diagnostic's own message is shown.
    tipAt(4);
    EXPECT_TRUE(WaitFor([] { return QToolTip::text() == "fake: bad word"; }))
        << QToolTip::text().toStdString();
    QToolTip::hideText();
    // Column 8 is inside "line", where there is no mark, and the server's hover text is shown
    // instead.
    tipAt(8);
    EXPECT_TRUE(WaitFor([] { return QToolTip::text() == "fake hover"; }))
        << QToolTip::text().toStdString();
}

TEST(LspWindow, DefinitionInAnotherFileOpensItThereAndAltLeftComesBack) {
    Project p("int main() { return elsewhere(); }\n");
    const std::string other = (p.folder / "other.c").string();
    std::ofstream(other, std::ios::binary) << "// other\n\n\xC3\xA9\xC3\xA9  work();\n";
    ::setenv("FAKE_LSP_OTHER", other.c_str(), 1);
    Window w(p);
    ASSERT_TRUE(WaitFor([&] { return w.Opened(); }));
    // Remembered to show that opening the second file starts no second process.
    const qint64 server = w.Link()->Session()->ProcessId();
    // Byte 22 is inside "elsewhere", which starts at 21.
    w.edit.SetLogicalCaretXY({22, 1});
    QTest::keyClick(w.window.Editor, Qt::Key_F12);
    ASSERT_TRUE(WaitFor([&] { return w.window.CurrentFileName() == other; }));
    // In a tab of its own; four UTF-16 units in: past the two two-byte characters and two blanks.
    EXPECT_EQ(w.window.DocumentCount(), 2);
    EXPECT_EQ(w.window.SynEdit().LogicalCaretXY(), (TPoint{7, 3}));
    EXPECT_TRUE(WaitFor([&] { return w.Opened(); }));
    EXPECT_EQ(w.Link()->Session()->ProcessId(), server); // the same server goes on
    QTest::keyClick(w.window.Editor, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(w.window.CurrentFileName(), p.file);
    // Going back brings the first tab's own editor to the front and does not load the file again,
    // so the reference in w is valid for the caret check.
    EXPECT_EQ(&w.window.SynEdit(), &w.edit);
    EXPECT_EQ(w.edit.LogicalCaretXY(), (TPoint{22, 1}));
    ::unsetenv("FAKE_LSP_OTHER");
}

TEST(LspWindow, SymbolsListJumpsToAFunction) {
    Project p("int first(void) { return 1; }\n\nint second(void) { return 2; }\n");
    Window w(p);
    ASSERT_TRUE(WaitFor([&] { return w.Opened(); }));
    QTest::keyClick(w.window.Editor, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QMenu* menu = nullptr;
    // The menu is looked up on every pass, because it may not exist until the server has answered.
    ASSERT_TRUE(WaitFor([&] {
        menu = w.window.findChild<QMenu*>("lspSymbols");
        return menu && menu->actions().size() == 2;
    }));
    EXPECT_EQ(menu->actions()[1]->text().toStdString(), "second  (function)");
    // trigger() runs the action without a click in the menu, so the menu is closed by hand
    // afterwards.
    menu->actions()[1]->trigger();
    menu->close();
    // The caret goes to the name itself, byte 5 after "int ", and not to the start of the line.
    EXPECT_EQ(w.edit.LogicalCaretXY(), (TPoint{5, 3}));
}

TEST(LspWindow, AnotherLanguageFromTheExtensionBoxLetsTheServerGo) {
    Project p("int bad;\n");
    Window w(p);
    ASSERT_TRUE(WaitFor([&] { return w.Opened(); }));
    w.window.editExt->setText(".py"); // no server for Python in this table
    // The change of language takes the link away, so from here until ".c" is set there is no
    // session to ask.
    ASSERT_TRUE(WaitFor([&] { return w.Link() == nullptr; }));
    w.window.editExt->setText(".c");
    // Coming back to C opens the document again, and the finding for "bad" must return with it.
    ASSERT_TRUE(WaitFor([&] { return w.Opened() && w.Marks() == 1; }));
}

TEST(LspWindow, TriggerCharactersOpenTheList) {
    Project p("int x;\n\n");
    Window w(p);
    ASSERT_TRUE(WaitFor([&] { return w.Opened(); }));
    w.edit.SetLogicalCaretXY({1, 2});
    w.Type(" .");
    ASSERT_TRUE(WaitFor([&] { return w.Tools().CompletionVisible(); }));
    QTest::keyClick(w.window.Editor, Qt::Key_Escape);
    w.Type(" -");
    // "-" alone is no trigger, so no list may be open before the ">" arrives.
    EXPECT_FALSE(w.Tools().CompletionVisible());
    w.Type(">"); // "->" whole: a trigger of two characters
    ASSERT_TRUE(WaitFor([&] { return w.Tools().CompletionVisible(); }));
    EXPECT_EQ(w.Tools().CompletionList()->item(0)->text(), "apple"); // in the server's sort order
    // One step down from "apple" is "apricot". Nothing has been typed after the trigger, so the
    // whole word goes in right behind "->".
    QTest::keyClick(w.window.Editor, Qt::Key_Down);
    QTest::keyClick(w.window.Editor, Qt::Key_Return);
    EXPECT_EQ(w.edit.TextView().Get(1), " . ->apricot");
}

TEST(LspWindow, AServerThatIgnoresShutdownIsKilled) {
    Project p("int x;\n");
    ::setenv("FAKE_LSP_HANG", "1", 1);
    qint64 pid = 0;
    {
        Window w(p);
        ASSERT_TRUE(WaitFor([&] { return w.Opened(); }));
        // Read while the window lives, since the link goes with it.
        pid = w.Link()->Session()->ProcessId();
        ASSERT_GT(pid, 0);
    } // the window closes its document: the server is asked to end
    // Signal 0 sends nothing and tells whether the process exists. A process that has ended but
    // was not yet collected still counts as existing, so this waits for both, with the event loop
    // running although the window has gone.
    EXPECT_TRUE(WaitFor([&] { return ::kill(pid_t(pid), 0) != 0; }));
    ::unsetenv("FAKE_LSP_HANG");
}

TEST(LspWindow, SeverityColoursFollowTheBackground) {
    Project p("a bad word\n");
    Window w(p);
    ASSERT_TRUE(WaitFor([&] { return w.Marks() == 1; }));
    w.edit.SetColor(TColor(0xFFFFFF));
    w.Type("x"); // the next findings come with colours for the new background
    // Setting the background alone is not what is waited for: the colours are taken up with new
    // findings, so a key is typed after each change of background.
    ASSERT_TRUE(WaitFor([&] {
        return w.Link()->Markup().SeverityColor(TSynDiagnosticSeverity::Error) == TColor(0x1010E0);
    }));
    const TColor onLight = w.Link()->Markup().SeverityColor(TSynDiagnosticSeverity::Error);
    w.edit.SetColor(TColor(0x202020));
    w.Type("y");
    ASSERT_TRUE(WaitFor([&] {
        return w.Link()->Markup().SeverityColor(TSynDiagnosticSeverity::Error) != onLight;
    }));
    // The exact colour on dark is left open; it has to be lighter than the one on white.
    EXPECT_GT(RelativeLuminance(w.Link()->Markup().SeverityColor(TSynDiagnosticSeverity::Error)),
              RelativeLuminance(onLight));
    // The gutter takes the protocol's number for a severity, in which 1 is an error, and must show
    // the same colour as the marks.
    EXPECT_EQ(w.Link()->GutterPart().SeverityColor(1),
              w.Link()->Markup().SeverityColor(TSynDiagnosticSeverity::Error));
}

namespace {
// Holds the worker that builds a didOpen until released (also when a test ends early, so no
// later test waits on it); it lives as long as the program, so a worker never outlives it.
struct TOpeningGate {
    // The state is static because the hook outlives any one gate. The members are atomic, or a
    // semaphore, because the worker thread and the test thread both use them.
    static inline std::atomic<bool> on{false};
    static inline std::atomic<bool> held{false};
    // Starts at 0, so a worker that arrives blocks until a permit is released.
    static inline std::counting_semaphore<1024> open{0};
    TOpeningGate() {
        on = true;
        held = false;
        // The hook is installed once and stays. With no gate in force, on is false and it returns
        // at once.
        if (!TLspDocumentLink::OpeningGateForTests)
            TLspDocumentLink::OpeningGateForTests = [] {
                if (!on) return;
                // Set before blocking, so a test that sees it knows the worker has arrived. A
                // release that comes between this line and acquire() is not lost, as the semaphore
                // keeps the permit.
                held = true;
                open.acquire();
            };
    }
    void Release() {
        // The exchange lets one call through per gate. Release() in the test and again in the
        // destructor thus gives a single permit; a second one would let a later worker pass
        // without waiting.
        if (!on.exchange(false)) return;
        open.release();
    }
    ~TOpeningGate() { Release(); }
};
} // namespace

// The didOpen is built on a worker from a copy of the text; edits made while it is held there go
// after it as changes, and the server's copy ends equal to the editor's text.
TEST(LspWindow, EditsWhileTheOpeningIsBuiltFollowIt) {
    std::string text;
    // Every seventh line has a two-byte character, a four-byte one and the byte FF, which is not
    // valid UTF-8, so positions in bytes and in UTF-16 units differ there.
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + (i % 7 == 0 ? " \xC3\xA9\xF0\x9F\x98\x80 \xFF" : "") +
                "\n";
    Project p(text);
    // Must stand before the Window, whose opening of the file starts the worker.
    TOpeningGate gate;
    Window w(p);
    ASSERT_TRUE(WaitFor([&] { return TOpeningGate::held.load(); }));
    // From here until the release the document counts as opening and not as opened, which is the
    // state the edits below need.
    ASSERT_TRUE(w.Link()->Opening());
    EXPECT_FALSE(w.Opened());
    // A fixed seed gives the same edits on every run, so a failure can be repeated.
    std::mt19937 random(48);
    const char* const pieces[] = {"x", "\xC3\xA9", "\xF0\x9F\x98\x80", "ab"};
    for (int step = 0; step < 80; ++step) {
        const int y = int(random() % unsigned(w.edit.TextView().Count())) + 1;
        const int length = int(w.edit.TextView().LineBytes(y - 1).size());
        // Columns run from 1 to one past the last byte, and may name a byte inside a character.
        w.edit.SetLogicalCaretXY({int(random() % unsigned(length + 1)) + 1, y});
        switch (random() % 6) {
        case 0:
            QTest::keyClick(w.window.Editor, Qt::Key_Return);
            break;
        case 1:
            QTest::keyClick(w.window.Editor, Qt::Key_Backspace);
            break;
        case 2:
            QTest::keyClick(w.window.Editor, Qt::Key_Delete);
            break;
        case 3:
            w.edit.Undo();
            break;
        // Covers 4 and 5, so a third of the steps on average insert a character.
        default:
            w.edit.RunCommand(ecChar, pieces[random() % std::size(pieces)]);
            break;
        }
    }
    // The worker can now finish the opening, built from the text as it was before the edits; the
    // changes that follow have to bring the server's copy up to date.
    gate.Release();
    ASSERT_TRUE(WaitFor([&] { return w.Opened(); }));
    const auto same = [&] { return ReadAll(p.serverText) == lsp::DocumentText(w.edit.TextView()); };
    ASSERT_TRUE(WaitFor(same)) << ReadAll(p.serverText) << "\n---\n"
                               << lsp::DocumentText(w.edit.TextView());
}

namespace {
// Runs `seen` when a key press reaches the object it watches, before the object handles it.
class TKeySpy final : public QObject {
public:
    explicit TKeySpy(std::function<void()> seen) : seen_(std::move(seen)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) seen_();
        // False passes every event on, so the spy watches without changing what the editor gets.
        return false;
    }

private:
    std::function<void()> seen_;
};
} // namespace

// A server writing thousands of findings without pause: a key queued meanwhile is typed before
// the flood is through, and findings replaced before they were shown are never shown.
TEST(LspWindow, AFloodingServerLeavesTheWindowItsKeys) {
    constexpr int kFlood = 20000;
    Project p("int x;\n");
    ::setenv("FAKE_LSP_FLOOD", std::to_string(kFlood).c_str(), 1);
    Window w(p);
    // Gives the message of the single mark, or an empty string while there is none or more than
    // one. The findings are numbered, so the message tells how far into the flood the window has
    // come.
    const auto shown = [&] {
        return w.Marks() == 1 ? w.Link()->Markup().Diagnostics()[0].message : std::string();
    };
    ASSERT_TRUE(WaitFor([&] { return shown().starts_with("flood "); }));
    // What was shown when the key came to the editor: a flood not yet read through.
    std::string atKey;
    TKeySpy spy([&] { atKey = shown(); });
    w.window.Editor->installEventFilter(&spy);
    // Posted and not sent, so the key waits in the event queue behind whatever the window is busy
    // with. QTest::keyClick would deliver it directly and show nothing about waiting. The queue
    // takes ownership of the event.
    QCoreApplication::postEvent(w.window.Editor,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z"));
    ASSERT_TRUE(WaitFor([&] { return w.edit.TextView().Get(0).find('z') != std::string::npos; }));
    w.window.Editor->removeEventFilter(&spy);
    EXPECT_TRUE(atKey.starts_with("flood ")) << atKey;
    // The last number at this point would mean that the whole flood was worked through before the
    // key got its turn.
    EXPECT_NE(atKey, "flood " + std::to_string(kFlood)) << "the key waited for the flood";
    ASSERT_TRUE(WaitFor([&] { return shown() == "flood " + std::to_string(kFlood); }));
    // Fewer than 5000 of the 20000 findings may reach the screen, while the last one must.
    EXPECT_LT(w.Link()->DiagnosticsShown(), kFlood / 4);
    // The key reached the server as a change too, in spite of the flood.
    EXPECT_TRUE(WaitFor([&] { return ReadAll(p.serverText) == "zint x;\n"; }));
}
