// The tool's own failure: bad arguments or a file it cannot use; it exits with code 2.
#pragma once

#include <stdexcept>
#include <string>

namespace quillet::bench {

class TBenchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The command line itself is wrong: the usage is shown with the message.
class TBenchArgumentError : public TBenchError {
public:
    using TBenchError::TBenchError;
};

} // namespace quillet::bench
