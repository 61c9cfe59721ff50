// What the Run command starts: a terminal running the path box's program on the current file.
#pragma once

#include <string>
#include <vector>

namespace quillet {

// The words of a command text: split at blanks, tabs and line breaks; a pair of double or single
// quotes groups what lies between them into the word and is removed (a quote left open runs to
// the end). A quoted empty pair is an empty word.
[[nodiscard]] std::vector<std::string> SplitCommandWords(const std::string& text);

// Everything before the last "/" or "\" of `text`; a separator that is the first character
// stays; without a separator, empty.
[[nodiscard]] std::string RunDirectory(const std::string& text);

// `fileName` made absolute against `baseDirectory`; an absolute or empty name is kept.
[[nodiscard]] std::string AbsoluteFileName(const std::string& fileName, const std::string& baseDirectory);

// This process's working directory; empty when it cannot be read (it was removed).
[[nodiscard]] std::string CurrentDirectory();

// The terminal program: the first executable "x-terminal-emulator" on `searchPath`, else "xterm".
[[nodiscard]] std::string FindTerminal(const std::string& searchPath);

struct TRunCommand {
    std::string program;
    std::vector<std::string> arguments;
    std::string workingDirectory;
};

// The terminal, "-e", the words of `pathBox` and then `fileName` as one argument, exactly as
// given (none when empty), in the directory part of `pathBox`.
[[nodiscard]] TRunCommand BuildRunCommand(const std::string& pathBox, const std::string& fileName,
                                          const std::string& terminal);

} // namespace quillet
