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
#include "editor/SynEdit.h"
#include "platform/qt/eventguard.h"

namespace quillet {
namespace {

// Catches what escapes any event handler (menus, dialogs, widgets of the window), so that no
// error ends the program with the user's text unsaved.
class TQuilletApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        bool handled = true;
        CatchAtEventBoundary([&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }
};

constexpr const char* kUsage =
    "Usage: quillet [OPTION]... [--] [FILE]...\n"
    "Opens each FILE in a window of its own; a FILE that does not exist yet opens empty and\n"
    "is created by the first save.\n"
    "\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n"
    "  --          end of options: every argument after it is a file name\n"
    "\n"
    "Qt's own options are accepted too (for example -style NAME or -reverse). Put -- before a\n"
    "file name that begins with '-':\n"
    "  quillet -- -notes.txt\n"
    "\n"
    "Exit status: 0 when the editor was closed normally, 2 for an unknown option.\n";

#ifndef QUILLET_VERSION
#define QUILLET_VERSION "0.0.0"
#endif

} // namespace

ParsedCommandLine SplitCommandLine(int argc, char** argv) {
    ParsedCommandLine parsed;
    int qtArgc = argc;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            qtArgc = i;
            for (int k = i + 1; k < argc; ++k) parsed.files.emplace_back(argv[k]);
            break;
        }
        if (std::strcmp(argv[i], "--help") == 0) parsed.help = true;
        if (std::strcmp(argv[i], "--version") == 0) parsed.version = true;
    }
    parsed.qtArgc = qtArgc;
    return parsed;
}

const char* FirstUnknownOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-' && argv[i][1] != '\0') return argv[i];
    return nullptr;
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
    // Qt sees only what comes before "--"; it removes the options it knows from argv and leaves
    // the rest as the bytes the system gave.
    int qtArgc = command.qtArgc;
    if (qtArgc < argc) argv[qtArgc] = nullptr;
    TQuilletApplication app(qtArgc, argv);
    if (const char* unknown = FirstUnknownOption(qtArgc, argv)) {
        std::fprintf(stderr, "quillet: unknown option '%s'\nTry 'quillet --help' for more information.\n", unknown);
        return 2;
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < qtArgc; ++i) arguments.emplace_back(argv[i]);
    arguments.insert(arguments.end(), command.files.begin(), command.files.end());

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

    // One main window for each file named, one empty window when none is.
    std::vector<std::unique_ptr<TQuillet>> mainWindows;
    if (arguments.empty()) mainWindows.push_back(std::make_unique<TQuillet>(std::vector<std::string>{}));
    for (const std::string& file : arguments)
        mainWindows.push_back(std::make_unique<TQuillet>(std::vector<std::string>{file}));
    auto aboutForm = std::make_unique<TAboutForm>();
    for (auto& window : mainWindows) {
        window->SetAboutForm(aboutForm.get());
        window->show();
    }
    const int exitCode = QApplication::exec();
    for (auto& window : mainWindows) window->SetAboutForm(nullptr);
    return exitCode;
}

} // namespace quillet
