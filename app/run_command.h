// What the Run command starts: a terminal whose runner starts the path box's program on the
// current file and keeps the terminal open on its exit status.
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
[[nodiscard]] std::string AbsoluteFileName(const std::string& fileName,
                                           const std::string& baseDirectory);

// This process's working directory; empty when it cannot be read (it was removed).
[[nodiscard]] std::string CurrentDirectory();

// The terminal program: the first executable "x-terminal-emulator" on `searchPath`, else "xterm".
[[nodiscard]] std::string FindTerminal(const std::string& searchPath);

// The interpreter a file of the language of `extension` (as the extension box shows it) runs
// with when the path box is empty: python3, sh, perl or php; empty for every other language.
[[nodiscard]] std::string DefaultRunProgram(const std::string& extension);

// Whether `fileName` is a regular file this process may execute.
[[nodiscard]] bool IsExecutableFile(const std::string& fileName);

// The runner that keeps the terminal open after the program: "quillet-run" in the directory of
// `programPath` (the running editor's own file).
[[nodiscard]] std::string RunnerBeside(const std::string& programPath);

// The file of the running program, from /proc/self/exe; empty when it cannot be read.
[[nodiscard]] std::string ThisProgramPath();

// What Run is asked to do: the two boxes' texts, the current file (absolute; empty when the
// text has no file) and whether it is executable, the terminal and the runner.
struct TRunRequest {
    std::string pathBox;
    std::string extension;
    std::string fileName;
    bool fileExecutable = false;
    std::string terminal;
    std::string runner;
};

struct TRunCommand {
    std::string program;
    std::vector<std::string> arguments;
    std::string workingDirectory;
    // Not empty when there is nothing to run: what the user can do about it; nothing is started.
    std::string problem;
};

// The terminal, "-e", the runner, "--", the program's words and the file as one argument: the
// terminal gets the runner and its arguments as separate arguments, never one command text, so
// no shell reads the file name. The program's words are those of the path box; an empty box
// means the language's default interpreter, else the file itself when it is executable; an empty
// box without a file, or without either, is a problem and starts nothing. The program runs in the
// directory part of the path box.
[[nodiscard]] TRunCommand BuildRunCommand(const TRunRequest& request);

// The caption of the Run menu entry: "Run" and the path box's text with its blanks collapsed
// (shortened with an ellipsis past 40 characters), or the default interpreter when the box is
// empty; "Run" alone when neither gives a program.
[[nodiscard]] std::string RunCaption(const std::string& pathBox, const std::string& extension);

} // namespace quillet
