// Every window test starts from no settings at all, also when the tests share one process: the
// settings folder is new for each test and the program's settings store is read again.
#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/settings.h"

namespace quillet {
namespace {

class TFreshSettings final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quillet-test-settings-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        folder_ = pattern;
        ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
        TSettingsStore::Reopen();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        TSettingsStore::Reopen();
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
        folder_.clear();
    }
    std::string folder_;
};

const bool kFreshSettings = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TFreshSettings);
    return true;
}();

} // namespace
} // namespace quillet
