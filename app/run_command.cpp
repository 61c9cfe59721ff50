// The Run command's words, directory, terminal and runner; the file never goes through the word
// split and reaches the terminal as one argument among several, so nothing in its name can add or
// change an argument or reach a shell.
#include "app/run_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "platform/detached_process.h"

namespace quillet {

// Turns the path box's text, the language's extension and the current file into a terminal command
// line, or into a message when there is nothing to run. BuildRunCommand is the centre: it splits
// the box into words, falls back to a default interpreter, and wraps the result in the terminal
// and runner named in the request. The small helpers supply values for such a request: absolute
// file name, terminal, runner path and executable check. The functions share no state, and
// failures come back as empty strings or a problem text, not exceptions.
std::vector<std::string> SplitCommandWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (const char c : text) {
        if (quote) {
            // Inside quotes only the same quote character ends the group; blanks, the other quote
            // and backslashes are taken literally.
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            // Set by the quote itself, so "" counts as a word. Quoted parts also join their
            // neighbours: a"b c"d is the single word ab cd.
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inWord) words.push_back(std::move(word));
            // A moved-from string has no guaranteed content, so it is cleared before the next
            // word.
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

std::string RunDirectory(const std::string& text) {
    const std::size_t separator = text.find_last_of("/\\");
    if (separator == std::string::npos) return {};
    // "/usr/bin/python3" gives "/usr/bin", while "/python3" gives "/" and not an empty text.
    return text.substr(0, separator == 0 ? 1 : separator);
}

std::string AbsoluteFileName(const std::string& fileName, const std::string& baseDirectory) {
    // With an empty base directory the name comes back as it is, possibly still relative.
    if (fileName.empty() || fileName.front() == '/' || baseDirectory.empty()) return fileName;
    if (baseDirectory.back() == '/') return baseDirectory + fileName;
    return baseDirectory + '/' + fileName;
}

std::string CurrentDirectory() {
    // Given a null buffer, getcwd allocates one of the needed size, which has to be released with
    // free.
    char* path = ::getcwd(nullptr, 0);
    if (!path) return {};
    std::string out(path);
    std::free(path);
    return out;
}

std::string FindTerminal(const std::string& searchPath) {
    std::string found = FindExecutable("x-terminal-emulator", searchPath);
    // The fallback is not looked up first, so a result does not prove that the terminal exists.
    return found.empty() ? "xterm" : found;
}

std::string DefaultRunProgram(const std::string& extension) {
    static const std::pair<const char*, const char*> kDefaults[] = {
        {".py", "python3"}, {".sh", "sh"}, {".pl", "perl"}, {".pm", "perl"}, {".php", "php"},
    };
    // Compared exactly, with dot and case: ".py" matches, "py" and ".PY" do not.
    for (const auto& [ext, program] : kDefaults)
        if (extension == ext) return program;
    return {};
}

bool IsExecutableFile(const std::string& fileName) {
    struct stat status {};
    // Directories usually carry the execute bit too, hence the test for a regular file. stat
    // follows links, so a link to a program counts.
    return !fileName.empty() && ::stat(fileName.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(fileName.c_str(), X_OK) == 0;
}

std::string RunnerBeside(const std::string& programPath) {
    const std::size_t separator = programPath.rfind('/');
    if (separator == std::string::npos) return "quillet-run";
    return programPath.substr(0, separator + 1) + "quillet-run";
}

std::string ThisProgramPath() {
    std::string path(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0) return {};
        // readlink cuts a long path silently and adds no terminator. Only a result shorter than
        // the buffer is surely whole; a full one is retried at double the size, 256 then 512.
        if (static_cast<std::size_t>(n) < path.size()) {
            path.resize(static_cast<std::size_t>(n));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

TRunCommand BuildRunCommand(const TRunRequest& request) {
    TRunCommand command;
    std::vector<std::string> words = SplitCommandWords(request.pathBox);
    if (words.empty()) {
        const std::string program = DefaultRunProgram(request.extension);
        if (request.fileName.empty()) {
            command.problem =
                "There is nothing to run: save the text to a file first, or type a program "
                "into the path box, e.g. python3.";
            return command;
        }
        // The interpreter comes before the execute bit: an executable .py file still runs through
        // python3.
        if (!program.empty())
            words.push_back(program);
        else if (!request.fileExecutable) {
            const std::size_t slash = request.fileName.rfind('/');
            const std::string name =
                slash == std::string::npos ? request.fileName : request.fileName.substr(slash + 1);
            command.problem = "Type the program to run " + name +
                              " with into the path box, e.g. python3, "
                              "or make the file executable to run it by itself.";
            return command;
        }
    }
    command.program = request.terminal;
    command.arguments = {"-e", request.runner, "--"};
    for (std::string& word : words)
        command.arguments.push_back(std::move(word));
    // With no words this argument is itself the program, which is the case of an executable file.
    // With words but no file, the program runs alone.
    if (!request.fileName.empty()) command.arguments.push_back(request.fileName);
    command.workingDirectory = RunDirectory(request.pathBox);
    return command;
}

std::string RunCaption(const std::string& pathBox, const std::string& extension) {
    constexpr std::size_t kLongest = 40;
    std::string shown;
    for (const char c : pathBox) {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        // Leading blanks vanish and inner runs become one space; a single trailing space can
        // remain and is removed after the loop.
        if (!blank)
            shown += c;
        else if (!shown.empty() && shown.back() != ' ')
            shown += ' ';
    }
    if (!shown.empty() && shown.back() == ' ') shown.pop_back();
    if (shown.empty()) shown = DefaultRunProgram(extension);
    if (shown.empty()) return "Run";
    // Cut at a character boundary: continuation bytes of UTF-8 are 10xxxxxx.
    if (shown.size() > kLongest) {
        std::size_t cut = kLongest;
        // The limit counts bytes. If a three-byte character fills bytes 39 to 41, the cut moves
        // from 40 back to 39 and the whole character is dropped.
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80)
            --cut;
        shown = shown.substr(0, cut) + "\u2026";
    }
    return "Run " + shown;
}

} // namespace quillet
