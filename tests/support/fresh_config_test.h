// A test fixture whose every test runs over its own empty configuration folder, the settings
// store reopened on it, and the user's own folder back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>

#include "app/settings.h"

namespace quillet::test {

class TFreshConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        saved_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
        TSettingsStore::Reopen();
    }
    void TearDown() override {
        qputenv("XDG_CONFIG_HOME", saved_);
        TSettingsStore::Reopen();
    }

    QTemporaryDir config_;
    QByteArray saved_;
};

} // namespace quillet::test
