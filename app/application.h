// Program start-up: the application object, the main window, the hidden About window, the message loop.
#pragma once

#include <string>
#include <vector>

namespace quillet {

// The command line as the program reads it before Qt does: "--help" or "--version" anywhere
// before "--" asks for the usage text or the version; everything after the first "--" is a file
// name that Qt must not see.
struct ParsedCommandLine {
    bool help = false;
    bool version = false;
    int qtArgc = 0;                 // the arguments Qt is given: argv[0 .. qtArgc)
    std::vector<std::string> files; // after "--", as bytes
};
[[nodiscard]] ParsedCommandLine SplitCommandLine(int argc, char** argv);

// The first of argv[1 .. argc) that is an option ("-" and more), once Qt has taken its own; or
// nullptr. A lone "-" is a file name.
[[nodiscard]] const char* FirstUnknownOption(int argc, char** argv);

[[nodiscard]] int RunQuillet(int argc, char** argv);

} // namespace quillet
