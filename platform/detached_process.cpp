// Double fork: the first child starts a new session, forks the program's process and exits, so
// the program is adopted by init. A close-on-exec pipe carries an errno back from the grandchild
// when chdir or exec fails; an empty pipe means exec succeeded. Between fork and exec only
// async-signal-safe calls are made: everything else is prepared beforehand.
#include "platform/detached_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quillet {
namespace {

// The file exec will run; empty when PATH holds no executable of that name.
std::string ResolveProgram(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    const char* path = std::getenv("PATH");
    return FindExecutable(program, path ? path : "/usr/local/bin:/usr/bin:/bin");
}

[[noreturn]] void ReportAndExit(int fd, int error) {
    const ssize_t written = ::write(fd, &error, sizeof error);
    (void)written;
    ::_exit(127);
}

// Runs in the grandchild: a clean signal state, the directory, the program.
[[noreturn]] void ExecChild(int fd, const char* directory, const char* file, char* const* argv) {
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (const int signal : {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGHUP})
        ::sigaction(signal, &standard, nullptr);
    if (directory && ::chdir(directory) != 0) ReportAndExit(fd, errno);
    ::execve(file, argv, environ);
    ReportAndExit(fd, errno);
}

} // namespace

std::string FindExecutable(const std::string& name, const std::string& searchPath) {
    std::size_t start = 0;
    while (start < searchPath.size()) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string::npos) end = searchPath.size();
        if (end > start) {
            const std::string candidate = searchPath.substr(start, end - start) + '/' + name;
            struct stat status {};
            if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

void TDetachedProcessLauncher::StartDetached() {
    const std::string failed = "Failed to execute \"" + Program() + "\"";
    if (Program().empty()) throw EProcessError(failed);
    const std::string file = ResolveProgram(Program());
    if (file.empty()) throw EProcessError(failed + ": " + std::strerror(ENOENT));

    std::vector<std::string> words;
    words.reserve(Arguments().size() + 1);
    words.push_back(Program());
    words.insert(words.end(), Arguments().begin(), Arguments().end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const char* directory = WorkingDirectory().empty() ? nullptr : WorkingDirectory().c_str();

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw EProcessError(failed + ": " + std::strerror(errno));
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        throw EProcessError(failed + ": " + std::strerror(error));
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild < 0) ReportAndExit(pipeFds[1], errno);
        if (grandchild == 0) ExecChild(pipeFds[1], directory, file.c_str(), argv.data());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(pipeFds[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(pipeFds[0]);
    if (got == static_cast<ssize_t>(sizeof error))
        throw EProcessError(failed + ": " + std::strerror(error));
}

} // namespace quillet
