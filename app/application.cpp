// The start-up sequence in its fixed order.
#include "app/application.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/aboutUnit.h"
#include "app/editor_unit.h"
#include "app/images.h"
#include "app/single_instance.h"
#include "editor/SynEdit.h"
#include "platform/qt/eventguard.h"
#include "text/SynEditJournal.h"

namespace quillet {
namespace {

// Catches what escapes any event handler (menus, dialogs, widgets of the window), so that no
// error ends the program with the user's text unsaved.
class TQuilletApplication final : public QApplication {
public:
    using QApplication::QApplication;
    // `handled` starts as true and keeps that value when the handler throws, so Qt takes the event
    // as dealt with.
    bool notify(QObject* receiver, QEvent* event) override {
        bool handled = true;
        CatchAtEventBoundary([&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }
};

constexpr const char* kUsage =
    "Usage: quillet [OPTION]... [--] [FILE]...\n"
    "Opens each FILE as a tab of one window; a FILE that does not exist yet opens empty and\n"
    "is created by the first save. Without a FILE, the documents of the last session come back.\n"
    "While a Quillet window of the same user runs on this display, the FILEs open in it instead\n"
    "(without a FILE, that window comes to the front) and this command ends at once.\n"
    "\n"
    "  --new-window  open a window of its own even while another one runs; it starts without\n"
    "                the session and leaves it to the running window\n"
    "  --help        show this text and exit\n"
    "  --version     show the version and exit\n"
    "  --            end of options: every argument after it is a file name\n"
    "\n"
    "Every other argument is a file name, also one that begins with a single '-' (Qt takes its\n"
    "settings from the environment, for example QT_QPA_PLATFORM). Put -- before a file name that\n"
    "begins with '--':\n"
    "  quillet -- --notes.txt\n"
    "\n"
    "Exit status: 0 when the editor was closed normally, 2 for an unknown option.\n";

#ifndef QUILLET_VERSION
#define QUILLET_VERSION "0.0.0"
#endif

} // namespace

ParsedCommandLine SplitCommandLine(int argc, char** argv) {
    ParsedCommandLine parsed;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (options && std::strncmp(argument, "--", 2) == 0) {
            if (argument[2] == '\0')
                options = false;
            else if (std::strcmp(argument, "--help") == 0)
                parsed.help = true;
            else if (std::strcmp(argument, "--version") == 0)
                parsed.version = true;
            else if (std::strcmp(argument, "--new-window") == 0)
                parsed.newWindow = true;
            else if (parsed.unknown.empty())
                parsed.unknown = argument;
            continue;
        }
        parsed.files.emplace_back(argument);
    }
    return parsed;
}

int RunQuillet(int argc, char** argv) {
    ParsedCommandLine command = SplitCommandLine(argc, argv);
    if (command.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command.version) {
        std::fputs("quillet " QUILLET_VERSION "\n", stdout);
        return 0;
    }
    if (!command.unknown.empty()) {
        std::fprintf(stderr,
                     "quillet: unknown option '%s'\nTry 'quillet --help' for more information.\n",
                     command.unknown.c_str());
        return 2;
    }
    // Qt is given the program's name alone: it would take (and remove) any argument that names
    // one of its options, such as a file called -reverse, -style or -platform.
    static char programName[] = "quillet";
    int qtArgc = 1;
    char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : programName, nullptr};
    TQuilletApplication app(qtArgc, qtArgv);
    std::vector<std::string> arguments = std::move(command.files);
    const TInstanceStart instance = StartSingleInstance(arguments, command.newWindow);
    if (instance.handedOver) return 0;

    QApplication::setApplicationName(QStringLiteral("Quillet"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLET_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("quillet"));
    QApplication::setWindowIcon(ProgramIcon());
    // The main window ends the program itself, also while the About window is visible.
    QApplication::setQuitOnLastWindowClosed(false);

    TCustomSynEdit::SetFontAvailability([](const std::string& family) {
        const QString name = QString::fromStdString(family);
        return QFontDatabase::hasFamily(name) || QFont(name).exactMatch();
    });

    // One main window, with a tab for each file named. The session is the running window's
    // when there is one: a window of this start's own begins empty and leaves it alone.
    const bool restoreSession = arguments.empty() && !instance.otherWindowRuns;
    std::vector<std::unique_ptr<TQuillet>> mainWindows;
    mainWindows.push_back(std::make_unique<TQuillet>(std::move(arguments)));
    auto aboutForm = std::make_unique<TAboutForm>();
    bool first = true;
    for (auto& window : mainWindows) {
        window->SetAboutForm(aboutForm.get());
        // Journals of ended runs are offered once, in the first window.
        window->EnableRecovery(RecoveryFolder(), first);
        first = false;
        if (restoreSession) window->RestoreSession();
        window->KeepsSession = !instance.otherWindowRuns;
        window->show();
    }
    const int exitCode = QApplication::exec();
    for (auto& window : mainWindows)
        window->SetAboutForm(nullptr);
    return exitCode;
}

} // namespace quillet
