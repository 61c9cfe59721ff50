// Program start-up: the application object, the main window, the hidden About window, the message
// loop.
#pragma once

#include <string>
#include <vector>

namespace quillet {

// The command line, read before Qt sees any of it: "--help" or "--version" before "--" asks for
// the usage text or the version; another argument of that form ("--" and more) before "--" is an
// unknown option; every other argument is a file name, also one that looks like an option of
// Qt's ("-reverse", "-style"), and so is everything after the first "--".
struct ParsedCommandLine {
    bool help = false;
    bool version = false;
    bool newWindow = false;         // "--new-window": never hand the files to a running window
    std::string unknown;            // the first unknown option, empty when there is none
    std::vector<std::string> files; // in their order, as bytes
};
[[nodiscard]] ParsedCommandLine SplitCommandLine(int argc, char** argv);

[[nodiscard]] int RunQuillet(int argc, char** argv);

} // namespace quillet
