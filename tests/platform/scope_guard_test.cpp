// The scope guard: its cleanup runs once on every way out of the scope, unless dismissed.
#include "platform/scope_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace quillet {
namespace {

// Each cleanup writes to a local declared outside the guard's block, so the effect can be read
// after the guard's destructor has had its chance to run.
TEST(ScopeGuard, RunsOnceWhenTheScopeEnds) {
    int runs = 0;
    {
        TScopeGuard guard{[&] { ++runs; }};
        EXPECT_EQ(runs, 0);
    }
    EXPECT_EQ(runs, 1);
}

TEST(ScopeGuard, RunsWhenAnExceptionLeaves) {
    int runs = 0;
    EXPECT_THROW(
        {
            TScopeGuard guard{[&] { ++runs; }};
            throw std::runtime_error("leaving");
        },
        std::runtime_error);
    EXPECT_EQ(runs, 1);
}

TEST(ScopeGuard, DismissedDoesNotRun) {
    int runs = 0;
    {
        TScopeGuard guard{[&] { ++runs; }};
        guard.Dismiss();
    }
    EXPECT_EQ(runs, 0);
}

TEST(ScopeGuard, NestedGuardsRunInReverseOrder) {
    std::string order;
    {
        // Locals are destroyed in reverse order of declaration, so the guard declared last cleans
        // up first, while whatever the earlier one protects still exists.
        TScopeGuard outer{[&] { order += "outer "; }};
        TScopeGuard inner{[&] { order += "inner "; }};
    }
    EXPECT_EQ(order, "inner outer ");
}

} // namespace
} // namespace quillet
