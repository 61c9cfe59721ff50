// The detached launcher: a start that cannot happen is an error, never a silent success.
#include <gtest/gtest.h>

#include "platform/qt/process.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

// Starts a real program detached and expects no exception, then runs a table of starts that cannot
// work and expects EProcessError from each. Every test builds its own launcher, so no setting
// carries over from one start to the next.
TEST(QtProcessLauncher, StartsAnExistingProgram) {
    TQtProcessLauncher launcher;
    launcher.SetProgram("/bin/true");
    launcher.SetArguments({"a b", "c"});
    launcher.SetWorkingDirectory("/");
    EXPECT_NO_THROW(launcher.StartDetached());
}

struct TFailCase {
    const char* name;
    const char* program;
    const char* directory;
};

class LauncherFailureTest : public ::testing::TestWithParam<TFailCase> {};

TEST_P(LauncherFailureTest, Throws) {
    TQtProcessLauncher launcher;
    launcher.SetProgram(GetParam().program);
    launcher.SetWorkingDirectory(GetParam().directory);
    EXPECT_THROW(launcher.StartDetached(), EProcessError);
}

// The MissingDirectory row uses the same program that the first test starts, so its error can only
// come from the directory.
INSTANTIATE_TEST_SUITE_P(Cases, LauncherFailureTest,
                         ::testing::Values(TFailCase{"MissingProgram", "/nonexistent/quillet-program", ""},
                                           TFailCase{"EmptyProgram", "", ""},
                                           TFailCase{"MissingDirectory", "/bin/true", "/nonexistent/dir"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quillet
