// Gives each test program its own empty configuration folder, so that no test reads or writes
// the developer's settings and no test sees what another one stored.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct TPrivateConfigHome {
    std::string folder;
    TPrivateConfigHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quillet-test-config-XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
            folder = pattern;
            ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        }
        // No language server starts in a test unless the test names its own.
        ::setenv("QUILLET_LANGUAGE_SERVERS", "[]", 0);
    }
    ~TPrivateConfigHome() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
};

const TPrivateConfigHome privateConfigHome;

} // namespace
