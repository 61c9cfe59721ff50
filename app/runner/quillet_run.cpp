// quillet-run: what Run starts inside the terminal. It runs a program with its arguments exactly
// as given (no shell sees them), then keeps the terminal open on the program's exit status until
// the user presses Enter.
//
// Usage: quillet-run [--] PROGRAM [ARGUMENT...]
// The runner has no options of its own; a first "--" is skipped, so a program whose name begins
// with "-" is still the program.
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <langinfo.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// The dash of the closing line, in the terminal's own character set.
const char* Dash() {
    const char* codeset = ::nl_langinfo(CODESET);
    return codeset && std::strcmp(codeset, "UTF-8") == 0 ? "\u2014" : "-";
}

std::string StatusLine(int status) {
    std::string what;
    if (WIFEXITED(status))
        what = "[exit code " + std::to_string(WEXITSTATUS(status)) + "]";
    else if (WIFSIGNALED(status))
        what = "[killed by signal " + std::to_string(WTERMSIG(status)) + "]";
    else
        what = "[ended]";
    return "\n" + what + " " + Dash() + " press Enter to close";
}

// Waits for Enter (or the end of input). Keys typed while the program ran and not read by it are
// dropped first, so they cannot close the terminal before its output is seen.
void WaitForEnter() {
    if (::isatty(STDIN_FILENO)) ::tcflush(STDIN_FILENO, TCIFLUSH);
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || c == '\n' || c == '\r') return;
    }
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    int first = 1;
    if (first < argc && std::strcmp(argv[first], "--") == 0) ++first;
    if (first >= argc) {
        WriteAll(STDERR_FILENO,
                 "quillet-run: no program given\nUsage: quillet-run [--] PROGRAM [ARGUMENT...]\n");
        WriteAll(STDOUT_FILENO, StatusLine(2 << 8).substr(1));
        WaitForEnter();
        return 2;
    }

    // Ctrl+C and Ctrl+\ in the terminal are meant for the program: the runner outlives them so
    // that the terminal stays open on what the program wrote.
    struct sigaction ignore {
    }, oldInt{}, oldQuit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &oldInt);
    ::sigaction(SIGQUIT, &ignore, &oldQuit);

    const pid_t child = ::fork();
    if (child < 0) {
        WriteAll(STDERR_FILENO, std::string("quillet-run: cannot start a process: ") +
                                    std::strerror(errno) + "\n");
        WriteAll(STDOUT_FILENO, StatusLine(127 << 8).substr(1));
        WaitForEnter();
        return 127;
    }
    if (child == 0) {
        ::sigaction(SIGINT, &oldInt, nullptr);
        ::sigaction(SIGQUIT, &oldQuit, nullptr);
        // A program without "/" is looked for on PATH; a file without a "#!" line runs as a
        // shell script, the shell being handed its name as an argument, never as a command.
        ::execvp(argv[first], argv + first);
        const int error = errno;
        WriteAll(STDERR_FILENO, std::string("quillet-run: cannot run ") + argv[first] + ": " +
                                    std::strerror(error) + "\n");
        ::_exit(error == ENOENT ? 127 : 126);
    }

    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            status = 127 << 8;
            break;
        }
    }
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    WriteAll(STDOUT_FILENO, StatusLine(status));
    WaitForEnter();
    return WIFEXITED(status) ? WEXITSTATUS(status)
                             : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
