// Language selection by extension and the Run command, through the main window with scripted
// dialogs and a recording launcher.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <deque>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "app/application.h"
#include "app/editor_unit.h"
#include "app/run_command.h"
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterAny.h"
#include "highlight/SynHighlighterBat.h"
#include "highlight/SynHighlighterCpp.h"
#include "highlight/SynHighlighterCss.h"
#include "highlight/SynHighlighterHTML.h"
#include "highlight/SynHighlighterIni.h"
#include "highlight/SynHighlighterJava.h"
#include "highlight/SynHighlighterPHP.h"
#include "highlight/SynHighlighterPas.h"
#include "highlight/SynHighlighterPerl.h"
#include "highlight/SynHighlighterPython.h"
#include "highlight/SynHighlighterSQL.h"
#include "highlight/SynHighlighterTeX.h"
#include "highlight/SynHighlighterUNIXShellScript.h"
#include "highlight/SynHighlighterVB.h"
#include "highlight/SynHighlighterXML.h"
#include "tests/support/command_line.h"
#include "tests/support/fake_launcher.h"
#include "tests/support/qt_test_app.h"

namespace quillet::langrun {
namespace {

using Words = std::vector<std::string>;

// Save and open dialogs answered from queues; errors and questions recorded.
struct TLangRunDialogs final : TQuilletDialogs {
    // Answers are used from the front, one for each dialog. A nullopt in the queue stands for a
    // cancelled dialog, and so does a queue that has run out.
    std::deque<std::optional<std::string>> openNames, saveNames;
    std::vector<std::string> errors;
    // Counts the dialogs asked for, cancelled ones included, so a test can also prove that none
    // was shown.
    int saveDialogs = 0;

    // Every question is answered yes, so none can hold up a test.
    bool Confirm(const std::string&) override { return true; }
    std::optional<std::string> OpenFileName() override { return Take(openNames); }
    std::optional<std::string> SaveFileName() override {
        ++saveDialogs;
        return Take(saveNames);
    }
    void ShowError(const std::string& message) override { errors.push_back(message); }

    // The front is copied before pop_front destroys it, and the empty queue is handled first
    // because front() on it is undefined.
    static std::optional<std::string> Take(std::deque<std::optional<std::string>>& queue) {
        if (queue.empty()) return std::nullopt;
        std::optional<std::string> answer = queue.front();
        queue.pop_front();
        return answer;
    }
};

// The window owns both the dialogs and the launcher; the raw pointers only look into them and are
// valid as long as the window lives and keeps these objects.
struct TWindow {
    TLangRunDialogs* dialogs = nullptr;
    test::TFakeLauncher* launcher = nullptr;
    std::unique_ptr<TQuillet> window;

    explicit TWindow(std::vector<std::string> arguments = {}) {
        // The raw pointer has to be taken before the move, which leaves d empty. The dialogs go in
        // with the constructor, so they are already in place while the window opens the files
        // named in its arguments.
        auto d = std::make_unique<TLangRunDialogs>();
        dialogs = d.get();
        window = std::make_unique<TQuillet>(std::move(arguments), nullptr, std::move(d));
        auto l = std::make_unique<test::TFakeLauncher>();
        launcher = l.get();
        // Replaces the window's launcher with the recording one; this has to happen before the
        // first Run, or a real terminal would be started.
        window->Process1 = std::move(l);
        // Run refuses to start when its runner is missing, so the tests point it to the one given
        // at compile time.
        window->RunnerProgram = QUILLET_RUNNER;
    }
    // The editor is asked for anew on each call, because opening a file can bring another tab,
    // with its own highlighter, to the front.
    [[nodiscard]] TSynCustomHighlighter* Highlighter() const {
        return window->SynEdit().Highlighter();
    }
    [[nodiscard]] std::string ExtBox() const { return window->editExt->text().toStdString(); }
    // The answer is queued before the click, since click() runs the whole open command, dialog
    // included, before it returns.
    void Open(const std::string& path) const {
        dialogs->openNames.push_back(path);
        window->btnOpen->click();
    }
};

// The temporary stream is closed at the end of the statement, so the bytes are in the file when
// the function returns.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, so a comparison with expected contents
// fails instead of the test stopping.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Printable characters need only the text, so their key code can be 0; Backspace has no text and
// is recognised by its code.
void TypeInto(QWidget* to, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &release);
}

// Each byte becomes one character, so the text has to be plain ASCII.
void TypeInto(QWidget* to, const std::string& text) {
    for (const char c : text)
        TypeInto(to, 0, QString(QChar(c)));
}

// GoogleTest constructs a new fixture for each test, so each has an empty folder of its own, which
// QTemporaryDir deletes with its contents at the end.
class LangRun : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    [[nodiscard]] std::string Path(const std::string& name) const {
        return dir_.path().toStdString() + "/" + name;
    }
    // Creates the file or overwrites it and returns its full path, so a call can stand directly in
    // a table or an argument list. Asking for the same name twice yields the same path.
    std::string File(const std::string& name, const std::string& bytes = "x\n") const {
        WriteFile(Path(name), bytes);
        return Path(name);
    }
};

// Every extension of the table, opened from a file, attaches its row's component; a file whose
// extension is in no row keeps what was attached and still shows its extension.
TEST_F(LangRun, OpeningAFileAttachesTheHighlighterOfItsExtension) {
    TWindow w;
    const TQuillet& q = *w.window;
    // (file, the row whose component it attaches)
    const std::vector<std::pair<std::string, const char*>> table = {
        {"a.py", "python"}, {"a.c", "cpp"},     {"a.h", "cpp"},   {"a.cpp", "cpp"},
        {"a.hpp", "cpp"},   {"a.cxx", "cpp"},   {"a.hxx", "cpp"}, {"a.css", "css"},
        {"a.html", "html"}, {"a.xml", "xml"},   {"a.bas", "vb"},  {"a.vb", "vb"},
        {"a.sql", "sql"},   {"a.bat", "bat"},   {"a.pas", "pas"}, {"a.pp", "pas"},
        {"a.ini", "ini"},   {"a.java", "java"}, {"a.pl", "perl"}, {"a.pm", "perl"},
        {"a.php", "php"},   {"a.tex", "tex"},   {"a.sh", "sh"},   {"a.ixo", "ixo"},
    };
    for (const auto& [name, language] : table) {
        w.Open(File(name));
        EXPECT_EQ(w.Highlighter(), q.LanguageHighlighter(language)) << name;
        // Dropping the leading "a" of the name leaves the extension with its dot: "a.py" gives
        // ".py".
        EXPECT_EQ(w.ExtBox(), name.substr(1)) << name;
    }

    struct Kept {
        std::string path, ext;
        TSynCustomHighlighter* attached;
    };
    // The folder has to exist before the table below is built, because File() writes into it while
    // the rows are initialised. Its dot must not be taken for the start of an extension of
    // "readme".
    ASSERT_EQ(::mkdir(Path("my.dir").c_str(), 0700), 0);
    // x.cpp comes back between the other files so that the expected highlighter changes from row
    // to row, and an open that had no effect would show. In the last row the backslash counts as a
    // separator too: the dot stands before the last one, so there is no extension.
    const Kept kept[] = {
        {File("x.cpp"), ".cpp", q.LanguageHighlighter("cpp")},
        // Each file is a tab of its own: one no language recognises has no highlighter, and the
        // one open already comes back with its own.
        {File("notes.txt"), ".txt", nullptr},
        // Recognised beyond the table: the box shows the extension that selects the language.
        {File("page.htm"), ".html", q.LanguageHighlighter("html")},
        {File("x.cpp"), ".cpp", q.LanguageHighlighter("cpp")},
        {File("page.html"), ".html", q.LanguageHighlighter("html")},
        {File("x.cpp"), ".cpp", q.LanguageHighlighter("cpp")},
        {File("PAGE.HTML"), ".html", q.LanguageHighlighter("html")},
        {File("x.cpp"), ".cpp", q.LanguageHighlighter("cpp")},
        {File(".bashrc"), ".sh", q.LanguageHighlighter("sh")},
        {File("x.cpp"), ".cpp", q.LanguageHighlighter("cpp")},
        {File("my.dir/readme"), "", nullptr},
        {File("archive.tar.sh"), ".sh", q.LanguageHighlighter("sh")},
        {File("back\\slash.d\\name"), "", nullptr},
    };
    for (const Kept& k : kept) {
        w.Open(k.path);
        EXPECT_EQ(w.window->CurrentFileName(), k.path);
        EXPECT_EQ(w.Highlighter(), k.attached) << k.path;
        EXPECT_EQ(w.ExtBox(), k.ext) << k.path;
    }
    EXPECT_TRUE(w.dialogs->errors.empty());
}

TEST_F(LangRun, SavingUnderANewNameChoosesByTheNewExtension) {
    TWindow w({File("query.sql")});
    EXPECT_EQ(w.Highlighter(), w.window->LanguageHighlighter("sql"));
    // Two answers for three clicks: the third dialog finds the queue empty and counts as
    // cancelled.
    w.dialogs->saveNames = {Path("query.ini"), Path("query.txt")};
    w.window->btnSaveAs->click();
    EXPECT_EQ(w.Highlighter(), w.window->LanguageHighlighter("ini"));
    EXPECT_EQ(w.ExtBox(), ".ini");
    w.window->btnSaveAs->click();
    // Unlike opening notes.txt in a tab of its own, saving stays in the same tab, so ".txt", which
    // selects nothing, leaves the ini highlighter attached.
    EXPECT_EQ(w.Highlighter(), w.window->LanguageHighlighter("ini"));
    EXPECT_EQ(w.ExtBox(), ".txt");
    w.window->btnSaveAs->click(); // cancelled: nothing changes
    EXPECT_EQ(w.ExtBox(), ".txt");
    EXPECT_EQ(w.window->CurrentFileName(), Path("query.txt"));
}

// The highlighter follows the extension box as it is typed, from its first complete extension;
// typing in the path box re-applies the extension box, which changes nothing.
TEST_F(LangRun, TypingInTheExtensionBoxSwitchesAtTheFirstCompleteExtension) {
    TWindow w;
    const TQuillet& q = *w.window;
    struct Step {
        int key;
        const char* text;
        const char* box;
        TSynCustomHighlighter* attached;
    };
    // The steps build on each other in one box. After ".py" a Backspace leaves ".p", which matches
    // nothing and keeps Python; the "l" then completes ".pl" and switches to Perl. ".plx" and
    // ".pP" match nothing either, so Perl stays.
    const Step steps[] = {
        {0, ".", ".", nullptr},
        {0, "p", ".p", nullptr},
        {0, "y", ".py", q.LanguageHighlighter("python")},
        {Qt::Key_Backspace, "", ".p", q.LanguageHighlighter("python")},
        {0, "l", ".pl", q.LanguageHighlighter("perl")},
        {0, "x", ".plx", q.LanguageHighlighter("perl")},
        {Qt::Key_Backspace, "", ".pl", q.LanguageHighlighter("perl")},
        {Qt::Key_Backspace, "", ".p", q.LanguageHighlighter("perl")},
        {0, "P", ".pP", q.LanguageHighlighter("perl")},
    };
    for (const Step& s : steps) {
        TypeInto(q.editExt, s.key, QString::fromLatin1(s.text));
        EXPECT_EQ(w.ExtBox(), s.box);
        EXPECT_EQ(w.Highlighter(), s.attached) << s.box;
    }
    TypeInto(q.editPath, "/usr/bin/python3");
    EXPECT_EQ(q.editPath->text(), QStringLiteral("/usr/bin/python3"));
    EXPECT_EQ(w.ExtBox(), ".pP");
    EXPECT_EQ(w.Highlighter(), q.LanguageHighlighter("perl"));
    // Setting the text from code switches too, so the choice follows the change of the text and
    // not the key events.
    q.editExt->setText(QStringLiteral(".tex"));
    EXPECT_EQ(w.Highlighter(), q.LanguageHighlighter("tex"));
}

TEST(RunCommandWords, SplitAtBlanksWithQuotesGrouping) {
    // Blanks, tabs and line breaks separate words. Quotes only group: pieces that touch are
    // joined, as in 'it''s' giving its, and one kind of quote is an ordinary character inside the
    // other. An empty pair still makes an empty word, and a quote left open reaches to the end of
    // the text.
    const std::pair<std::string, Words> cases[] = {
        {"", {}},
        {" \t\r\n ", {}},
        {"/usr/bin/python3", {"/usr/bin/python3"}},
        {"  python3 \t-u\n-W  error ", {"python3", "-u", "-W", "error"}},
        {"\"/opt/my tools/run\" --flag", {"/opt/my tools/run", "--flag"}},
        {"'it''s' \"a 'b' c\" 'x \"y\"'", {"its", "a 'b' c", "x \"y\""}},
        {"pre\"mid dle\"post", {"premid dlepost"}},
        {"\"\" ''", {"", ""}},
        {"run 'open to the end", {"run", "open to the end"}},
    };
    for (const auto& [text, words] : cases)
        EXPECT_EQ(SplitCommandWords(text), words) << text;
}

TEST(RunCommandWords, DirectoryIsTheTextBeforeTheLastSeparator) {
    // The whole text is searched for its last slash or backslash without being split into words
    // first, so a path among the arguments counts: "/usr/bin/env python3 /x/y" gives "/usr/bin/env
    // python3 /x". A separator at the very start is kept as "/", and a text with none gives an
    // empty directory.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/python3", "/usr/bin"},
        {"/python3", "/"},
        {"/", "/"},
        {"python3 -u", ""},
        {"", ""},
        {"./run.sh", "."},
        {"C:\\tools\\run.exe", "C:\\tools"},
        {"/usr/bin/env python3 /x/y", "/usr/bin/env python3 /x"},
    };
    for (const auto& [text, directory] : cases)
        EXPECT_EQ(RunDirectory(text), directory) << text;
    // Names are joined to the folder without doubling the slash of the root. An absolute name is
    // returned as it is, and an empty one stays empty instead of turning into the folder.
    EXPECT_EQ(AbsoluteFileName("a b.sh", "/home/u"), "/home/u/a b.sh");
    EXPECT_EQ(AbsoluteFileName("-x.py", "/"), "/-x.py");
    EXPECT_EQ(AbsoluteFileName("/etc/hosts", "/home/u"), "/etc/hosts");
    EXPECT_EQ(AbsoluteFileName("", "/home/u"), "");
}

TEST(RunCommandTerminal, FirstExecutableOnTheSearchPathElseXterm) {
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    // Parents come before their children, as mkdir creates one level at a time. The last entry is
    // a folder with the name being looked for; its execute bit must not make it pass for a
    // program.
    for (const char* sub : {"/plain", "/exec", "/subdir", "/subdir/x-terminal-emulator"})
        ASSERT_EQ(::mkdir((root + sub).c_str(), 0700), 0);
    WriteFile(root + "/plain/x-terminal-emulator", "#!/bin/sh\n");
    WriteFile(root + "/exec/x-terminal-emulator", "#!/bin/sh\n");
    ASSERT_EQ(::chmod((root + "/exec/x-terminal-emulator").c_str(), 0700), 0);
    // A file that is not executable is passed over, except by root, who may execute any file
    // with one execute bit: give it none.
    ASSERT_EQ(::chmod((root + "/plain/x-terminal-emulator").c_str(), 0600), 0);

    EXPECT_EQ(FindTerminal(""), "xterm");
    EXPECT_EQ(FindTerminal(root + "/plain:" + root + "/subdir"), "xterm");
    // The search goes on past a file without execute permission, an empty entry between two colons
    // and a folder of the right name, and stops at the fourth entry.
    EXPECT_EQ(FindTerminal(root + "/plain::" + root + "/subdir:" + root + "/exec"),
              root + "/exec/x-terminal-emulator");
}

// The terminal is handed the runner and its arguments as separate arguments: the file, whatever
// it holds, is one of them, verbatim, and never the only word after "-e", which a terminal
// would hand to a shell.
TEST(RunCommandBuild, TheFileIsOneVerbatimArgumentAfterTheRunner) {
    // Names that would change if a shell read them, if they were split at blanks or line breaks,
    // if a leading dash made them options, or if they were decoded: the last holds a byte that is
    // not valid UTF-8.
    const std::string hostile[] = {
        "/d/x;touch PWN;.sh",
        "/d/x$(touch PWN).sh",
        "/d/x`touch PWN`.sh",
        "/d/x'\"touch PWN\"'.sh",
        "/d/x\ntouch PWN\n.sh",
        "/d/x|touch PWN.sh",
        "/d/x&&touch PWN&&.sh",
        "/d/-x.sh",
        "/d/--help",
        "/d/-e",
        "/d/a b\tc.py",
        "/d/caf\xe9.pl",
    };
    // The extension and the execute permission are given apart from the name, so each of the 12
    // names is tried with all 9 rows, 108 commands in all. A default program goes before the
    // file's own permission: an executable ".py" is still handed to python3, while an executable
    // ".txt", which has no default, is started by itself.
    struct Case {
        const char* pathBox;
        const char* extension;
        bool executable;
        Words program; // between "--" and the file
        const char* directory;
    } cases[] = {
        {"", ".sh", false, {"sh"}, ""},
        {"", ".py", true, {"python3"}, ""},
        {"", ".pl", false, {"perl"}, ""},
        {"", ".pm", false, {"perl"}, ""},
        {"", ".php", false, {"php"}, ""},
        {"", "", true, {}, ""},
        {"", ".txt", true, {}, ""},
        {"/bin/sh", ".txt", false, {"/bin/sh"}, "/bin"},
        {"env -i 'my prog'", "", false, {"env", "-i", "my prog"}, ""},
    };
    for (const std::string& file : hostile) {
        for (const Case& c : cases) {
            // Terminal, runner and permission all come in with the request, so none of these paths
            // has to exist.
            const TRunCommand command = BuildRunCommand({c.pathBox, c.extension, file, c.executable,
                                                         "/usr/bin/xterm", "/opt/q/quillet-run"});
            EXPECT_TRUE(command.problem.empty()) << file;
            EXPECT_EQ(command.program, "/usr/bin/xterm");
            Words expected{"-e", "/opt/q/quillet-run", "--"};
            expected.insert(expected.end(), c.program.begin(), c.program.end());
            expected.push_back(file);
            EXPECT_EQ(command.arguments, expected) << file << " with " << c.pathBox;
            // The directory comes from the path box alone: "/bin/sh" gives "/bin", while a program
            // chosen by the extension gives none.
            EXPECT_EQ(command.workingDirectory, c.directory);
        }
    }
    // Nothing to run: a message, and no terminal.
    for (const TRunRequest& request : {TRunRequest{"", ".txt", "/d/notes.txt", false, "xterm", "r"},
                                       TRunRequest{"", "", "/d/tool", false, "xterm", "r"},
                                       TRunRequest{" ", ".py", "", false, "xterm", "r"},
                                       TRunRequest{"", "", "", false, "xterm", "r"}}) {
        // A default alone is not enough: the third request has ".py" but no file, and its path box
        // holds only a blank, which counts as empty.
        const TRunCommand command = BuildRunCommand(request);
        EXPECT_TRUE(command.program.empty());
        EXPECT_TRUE(command.arguments.empty());
        EXPECT_NE(command.problem.find("path box"), std::string::npos) << command.problem;
    }
    // Without a file but with a program, the program starts alone.
    EXPECT_EQ(BuildRunCommand({"python3", ".py", "", false, "xterm", "r"}).arguments,
              (Words{"-e", "r", "--", "python3"}));
}

TEST(RunCommandBuild, DefaultsCaptionsAndTheRunner) {
    // The extension is compared exactly, with its dot and in lower case: ".PY" and "py" have no
    // default.
    const std::pair<const char*, const char*> defaults[] = {
        {".py", "python3"}, {".sh", "sh"}, {".pl", "perl"}, {".pm", "perl"}, {".php", "php"},
        {".PY", ""},        {".c", ""},    {"", ""},        {"py", ""},      {".tex", ""},
    };
    for (const auto& [ext, program] : defaults)
        EXPECT_EQ(DefaultRunProgram(ext), program) << ext;

    // The path box goes before the extension, and runs of blanks shrink to one. Long texts are cut
    // at 40 bytes of UTF-8 without splitting a character: the plain path keeps 40 letters, but
    // after "/" and 19 two-byte letters, 39 bytes, the next would end at byte 41, so it is
    // dropped.
    const std::pair<std::pair<const char*, const char*>, const char*> captions[] = {
        {{"python3", ".sh"}, "Run python3"},
        {{"", ".sh"}, "Run sh"},
        {{" \t", ".py"}, "Run python3"},
        {{"", ".txt"}, "Run"},
        {{"  /usr/bin/env \t python3  -u ", ""}, "Run /usr/bin/env python3 -u"},
        {{"/a/very/long/path/to/some/interpreter/binary --flag", ""},
         "Run /a/very/long/path/to/some/interpreter/bi\u2026"},
        {{"/\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
          "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
          ""},
         "Run "
         "/\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
         "\u00e9\u00e9\u00e9\u00e9\u00e9\u2026"},
    };
    for (const auto& [boxes, caption] : captions)
        EXPECT_EQ(RunCaption(boxes.first, boxes.second), caption) << boxes.first;

    // The runner is looked for in the folder of the given program, and a bare name stays bare.
    EXPECT_EQ(RunnerBeside("/usr/bin/quillet"), "/usr/bin/quillet-run");
    EXPECT_EQ(RunnerBeside("/quillet"), "/quillet-run");
    EXPECT_EQ(RunnerBeside("quillet"), "quillet-run");
    // The running test program serves as a file that is sure to exist and to be executable.
    const std::string self = ThisProgramPath();
    ASSERT_FALSE(self.empty());
    EXPECT_EQ(self.front(), '/');
    EXPECT_TRUE(IsExecutableFile(self));
    EXPECT_FALSE(IsExecutableFile(""));
    // A folder has execute bits as well but is not a program.
    EXPECT_FALSE(IsExecutableFile("/"));
}

struct TRunCase {
    // Printed with each failed check, to tell the rows apart.
    const char* name;
    std::string pathBox;
    std::string file;                      // opened at start; empty: none
    bool modify = false;                   // the text is changed before Run
    std::optional<std::string> saveAnswer; // what the save dialog returns
    // When false, the fields about the start are not compared, only the counts of dialogs, errors
    // and starts.
    bool started = true;
    Words arguments; // after "-e", the runner and "--"
    std::string directory;
    int saveDialogs = 0;
    // Empty means that no file is read back.
    std::string savedFile; // holds the change when the program starts
    // Kept last so that rows expecting no message can leave it out.
    int errors = 0;
};

TEST_F(LangRun, RunStartsTheTerminalWithTheWordsAndTheFileAsOneArgument) {
    // A leading dash, a blank and both kinds of quote in one name: it has to arrive as one
    // argument all the same.
    const std::string odd = File("-o 'it\" s.py", "print(1)\n");
    const std::string plain = File("run.sh", "echo hi\n");
    const std::string text = File("notes.txt", "hi\n");
    const std::string tool = File("tool", "#!/bin/sh\n");
    ASSERT_EQ(::chmod(tool.c_str(), 0700), 0);
    // Not executable: the language its "#!" line names gives the default program.
    const std::string script = File("deploy", "#!/bin/bash -e\n");
    // A folder as the answer to the save dialog makes the save fail, as it cannot be written as a
    // file.
    ASSERT_EQ(::mkdir(Path("a dir").c_str(), 0700), 0);
    // Only a path: the file comes into being when a row saves to it.
    const std::string saved = Path("fresh.py");
    // An unsaved change is written first. A text that has a file is saved without a dialog, a text
    // without one asks for a name, and both a cancelled and a failed save prevent the start; only
    // the failed one shows a message. In "named save, default" the name given in the dialog also
    // decides the program, python3 for fresh.py.
    const TRunCase cases[] = {
        {"interpreter",
         "/usr/bin/python3",
         odd,
         false,
         {},
         true,
         {"/usr/bin/python3", odd},
         "/usr/bin",
         0,
         ""},
        {"options",
         "python3 -u -W 'ignore::x y'",
         odd,
         false,
         {},
         true,
         {"python3", "-u", "-W", "ignore::x y", odd},
         "",
         0,
         ""},
        {"default by language", "", plain, false, {}, true, {"sh", plain}, "", 0, ""},
        {"blank box", " \t ", odd, false, {}, true, {"python3", odd}, "", 0, ""},
        {"executable itself", "", tool, false, {}, true, {tool}, "", 0, ""},
        {"default by first line", "", script, false, {}, true, {"sh", script}, "", 0, ""},
        {"no default", "", text, false, {}, false, {}, "", 0, "", 1},
        {"nothing", "", "", false, {}, false, {}, "", 0, "", 1},
        {"program alone", "python3", "", false, {}, true, {"python3"}, "", 0, ""},
        {"root program", "/env", plain, false, {}, true, {"/env", plain}, "/", 0, ""},
        {"saved first", "/bin/sh", plain, true, {}, true, {"/bin/sh", plain}, "/bin", 0, plain},
        {"cancelled save", "/bin/sh", "", true, std::nullopt, false, {}, "", 1, ""},
        {"named save", "/bin/sh", "", true, saved, true, {"/bin/sh", saved}, "/bin", 1, saved},
        {"named save, default", "", "", true, saved, true, {"python3", saved}, "", 1, saved},
        {"failed save", "/bin/sh", "", true, Path("a dir"), false, {}, "", 1, "", 1},
    };
    for (const TRunCase& c : cases) {
        // Each row has a window of its own, so the recorded starts, dialogs and errors begin at
        // zero.
        TWindow w(c.file.empty() ? Words{} : Words{c.file});
        w.window->editPath->setText(QString::fromStdString(c.pathBox));
        // Typed at the start of the text, so a saved file can be recognised by its first
        // character.
        if (c.modify) w.window->SynEdit().ExecuteCommand(ecChar, "#");
        // The answer is queued even for rows that should not ask; the count of dialogs shows
        // whether it was used.
        w.dialogs->saveNames = {c.saveAnswer};
        w.window->btnRun->click();

        EXPECT_EQ(w.dialogs->saveDialogs, c.saveDialogs) << c.name;
        EXPECT_EQ(w.dialogs->errors.size(), std::size_t(c.errors)) << c.name;
        // This check has to end the test when it fails, because front() below needs a recorded
        // start.
        ASSERT_EQ(w.launcher->Starts().size(), c.started ? 1u : 0u) << c.name;
        if (!c.started) continue;
        const test::TFakeLauncher::TStart& start = w.launcher->Starts().front();
        const char* searchPath = std::getenv("PATH");
        // The expected terminal is looked up on the same search path, so the test holds whichever
        // terminal the machine has. A missing PATH is passed as an empty text, since a string
        // cannot be made from a null pointer.
        EXPECT_EQ(start.program, FindTerminal(searchPath ? searchPath : "")) << c.name;
        Words expected{"-e", QUILLET_RUNNER, "--"};
        expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(start.arguments, expected) << c.name;
        EXPECT_EQ(start.workingDirectory, c.directory) << c.name;
        if (!c.savedFile.empty()) {
            // substr(0, 1) of an empty text is empty and does not throw, so an unwritten file
            // fails the comparison only.
            EXPECT_EQ(ReadFile(c.savedFile).substr(0, 1), "#") << c.name;
        }
    }
}

// With nothing to run, the box says what to type and the path box takes the keyboard.
TEST_F(LangRun, RunWithoutAProgramSaysWhatToType) {
    TWindow w({File("notes.txt")});
    w.window->show();
    w.window->btnRun->click();
    ASSERT_EQ(w.dialogs->errors.size(), 1u);
    EXPECT_NE(
        w.dialogs->errors.front().find("Type the program to run notes.txt with into the path box"),
        std::string::npos)
        << w.dialogs->errors.front();
    EXPECT_TRUE(w.launcher->Starts().empty());
    EXPECT_EQ(w.window->focusWidget(), w.window->editPath);
}

// Without its runner Run starts nothing and says which file is missing.
TEST_F(LangRun, RunWithoutTheRunnerSaysSo) {
    TWindow w({File("a.sh")});
    // The path lies in the test's own folder, where nothing creates it. The ".sh" file has a
    // default program, so the missing runner is all that stands in the way.
    w.window->RunnerProgram = Path("no-runner");
    w.window->btnRun->click();
    ASSERT_EQ(w.dialogs->errors.size(), 1u);
    EXPECT_NE(w.dialogs->errors.front().find(Path("no-runner")), std::string::npos);
    EXPECT_TRUE(w.launcher->Starts().empty());
}

// F5 and the Run menu's entry run the same command; the entry names the program it starts.
TEST_F(LangRun, RunMenuEntryNamesTheProgramAndRuns) {
    TWindow w({File("a.py")});
    QAction* entry = w.window->MenuRunFile;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(entry->text(), QStringLiteral("Run python3"));
    // The entry follows each change of the two boxes at once, and its text is tidied as in
    // RunCaption.
    w.window->editPath->setText(QStringLiteral("  /usr/bin/perl   -w "));
    EXPECT_EQ(entry->text(), QStringLiteral("Run /usr/bin/perl -w"));
    w.window->editPath->setText(QStringLiteral("a&b"));
    // In the text of a QAction a single "&" marks the next letter as the shortcut, so it is
    // doubled to be displayed as one.
    EXPECT_EQ(entry->text(), QStringLiteral("Run a&&b"));
    w.window->editPath->clear();
    w.window->editExt->setText(QStringLiteral(".txt"));
    // With the path box empty and no default for ".txt" there is no program to name.
    EXPECT_EQ(entry->text(), QStringLiteral("Run"));
    w.window->editExt->setText(QStringLiteral(".sh"));
    EXPECT_EQ(entry->text(), QStringLiteral("Run sh"));
    entry->trigger();
    ASSERT_EQ(w.launcher->Starts().size(), 1u);
    // The extension box decides, not the file's name: a.py is run with sh because the box says
    // ".sh".
    EXPECT_EQ(w.launcher->Starts().front().arguments,
              (Words{"-e", QUILLET_RUNNER, "--", "sh", Path("a.py")}));
    // The menu sits before Help.
    const QList<QAction*> menus = w.window->menuBar()->actions();
    const auto run = std::find(menus.begin(), menus.end(), w.window->MenuRun->menuAction());
    // Both checks come before the dereference below: Run has to be found, and an entry has to
    // follow it.
    ASSERT_NE(run, menus.end());
    ASSERT_NE(run + 1, menus.end());
    EXPECT_EQ((*(run + 1))->text(), QStringLiteral("Help"));
}

// A name given relative to where the editor started reaches the program absolute, since the
// program runs in the path box's directory; a leading dash is then no longer first.
TEST_F(LangRun, RunMakesARelativeNameAbsolute) {
    const std::string name = "-rel 'q\".txt";
    File(name);
    // The current directory belongs to the whole process, so it is remembered here and put back
    // for the tests that follow.
    const std::string before = CurrentDirectory();
    ASSERT_EQ(::chdir(dir_.path().toLocal8Bit().constData()), 0);
    // The window is created inside the folder and Run comes after leaving it, so the name is
    // completed with the directory of the start and not the one current at the time of the run.
    TWindow w({name});
    ASSERT_EQ(::chdir(before.c_str()), 0);
    // The editor itself keeps the name as it was given; only the argument for the program is made
    // absolute.
    EXPECT_EQ(w.window->CurrentFileName(), name);
    w.window->editPath->setText(QStringLiteral("/usr/bin/cat"));
    w.window->btnRun->click();
    ASSERT_EQ(w.launcher->Starts().size(), 1u);
    EXPECT_EQ(w.launcher->Starts().front().arguments,
              (Words{"-e", QUILLET_RUNNER, "--", "/usr/bin/cat", Path(name)}));
}

TEST_F(LangRun, AFailedStartIsShownAndTheNextRunTriesAgain) {
    TWindow w({File("a.sh")});
    // Set before the click, as the start is attempted while the click is being handled.
    w.launcher->SetFail(true);
    w.window->btnRun->click();
    ASSERT_EQ(w.dialogs->errors.size(), 1u);
    EXPECT_NE(w.dialogs->errors.front().find("Failed to execute"), std::string::npos);
    w.launcher->SetFail(false);
    w.window->btnRun->click();
    // One start over both runs: the failed attempt is not among those recorded, and it does not
    // block the second.
    EXPECT_EQ(w.launcher->Starts().size(), 1u);
    EXPECT_EQ(w.window->SynEdit().Text(), "x\n");
}

// An argument of the form "--" and more that is not ours is an unknown option; one with a single
// "-" is a file, as are a lone "-" and "--version" after "--".
TEST(CommandLineOptions, VersionAndUnknownOptions) {
    struct Case {
        // The program's own name comes first, as in argv, so every row has at least one word and
        // back() below is valid.
        std::vector<std::string> args;
        bool version;
        // The first unknown option is the one reported, "--y" and not "--z"; empty means there was
        // none.
        std::string unknown;
    } cases[] = {
        {{"quillet", "--version"}, true, ""},
        {{"quillet", "a.txt", "--version"}, true, ""},
        {{"quillet", "--", "--version"}, false, ""},
        {{"quillet", "a.txt", "-x", "--y", "--z"}, false, "--y"},
        {{"quillet", "--", "--y"}, false, ""},
        {{"quillet", "-", "b.txt"}, false, ""},
        {{"quillet"}, false, ""},
    };
    for (Case& c : cases) {
        const ParsedCommandLine parsed = test::SplitWords(c.args);
        EXPECT_EQ(parsed.version, c.version) << c.args.back();
        EXPECT_EQ(parsed.unknown, c.unknown) << c.args.back();
    }
}

} // namespace
} // namespace quillet::langrun
