// View > Word Wrap and the wrapping preferences in the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QByteArray>
#include <QCheckBox>
#include <QTemporaryDir>

#include "app/dialogs.h"
#include "app/editor_unit.h"
#include "app/preferences_window.h"
#include "app/settings.h"
#include "editor/SynEdit.h"
#include "tests/support/fresh_config_test.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

// Answers the dialog calls below without showing anything: a confirmation is accepted, a file
// choice comes back as nullopt and an error message is dropped. Start() gives a new one to each
// TQuillet, so a test can trigger menu actions with nobody there to answer.
struct TQuietDialogs final : TQuilletDialogs {
    bool Confirm(const std::string&) override { return true; }
    std::optional<std::string> OpenFileName() override { return std::nullopt; }
    std::optional<std::string> SaveFileName() override { return std::nullopt; }
    void ShowError(const std::string&) override {}
};

// Each test starts the program afresh over its own empty configuration folder.
class WordWrapMenu : public test::TFreshConfigTest {
protected:
    std::unique_ptr<TQuillet> Start() {
        // The store is reached through a static Instance(), so it is not tied to one window. It is
        // reopened before the window is built, which lets a second Start() in the same test stand
        // for a new run.
        TSettingsStore::Reopen();
        return std::make_unique<TQuillet>(std::vector<std::string>{}, nullptr,
                                          std::make_unique<TQuietDialogs>());
    }
};

} // namespace

TEST_F(WordWrapMenu, TheEntrySwitchesTheOpenDocumentOnly) {
    auto window = Start();
    EXPECT_FALSE(window->SynEdit().WordWrap()) << "off by default: the editor as it was";
    window->MenuWordWrap->trigger();
    EXPECT_TRUE(window->SynEdit().WordWrap());
    EXPECT_TRUE(window->MenuWordWrap->isChecked());
    EXPECT_FALSE(TSettingsStore::Instance().Preferences().wordWrap) << "the preference stays";
    window->MenuWordWrap->trigger();
    EXPECT_FALSE(window->SynEdit().WordWrap());
}

TEST_F(WordWrapMenu, ThePreferencesGiveTheStateDocumentsOpenWithAndHowRowsAreCut) {
    auto window = Start();
    window->MenuPreferences->trigger();
    TPreferencesWindow* prefs = window->PreferencesWindow;
    ASSERT_NE(prefs, nullptr);
    prefs->WordWrap->setChecked(true);
    EXPECT_FALSE(window->SynEdit().WordWrap()) << "the open document keeps its own state";
    prefs->WrapAtRightMargin->setChecked(true);
    // Unlike the word wrap preference, the two settings on how rows are cut reach the open
    // document at once.
    EXPECT_TRUE(window->SynEdit().WrapAtRightEdge());
    prefs->WrapIndent->setChecked(false);
    EXPECT_FALSE(window->SynEdit().WrapIndent());
    // The first window and its editor go before the second Start(), so the states checked below
    // have to come through the preferences. prefs is not used after this point.
    window.reset();
    auto again = Start();
    EXPECT_TRUE(again->SynEdit().WordWrap());
    EXPECT_TRUE(again->MenuWordWrap->isChecked());
    EXPECT_TRUE(again->SynEdit().WrapAtRightEdge());
    EXPECT_FALSE(again->SynEdit().WrapIndent());
}

} // namespace quillet
