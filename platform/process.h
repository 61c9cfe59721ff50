// Starting a program without waiting for it: program, argument list and working directory.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/errors.h"

namespace quillet {

// Raised when the process cannot be created at all.
class EProcessError : public ESynError {
public:
    using ESynError::ESynError;
};

class TProcessLauncher {
public:
    virtual ~TProcessLauncher() = default;

    [[nodiscard]] const std::string& Program() const { return program_; }
    void SetProgram(std::string program) { program_ = std::move(program); }

    [[nodiscard]] const std::vector<std::string>& Arguments() const { return arguments_; }
    void SetArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }

    // Empty: the child starts in this process's working directory.
    [[nodiscard]] const std::string& WorkingDirectory() const { return workingDirectory_; }
    void SetWorkingDirectory(std::string directory) { workingDirectory_ = std::move(directory); }

    // Starts the program and returns at once; the child is not watched. Throws EProcessError
    // when it could not be started.
    virtual void StartDetached() = 0;

private:
    std::string program_;
    std::vector<std::string> arguments_;
    std::string workingDirectory_;
};

} // namespace quillet
