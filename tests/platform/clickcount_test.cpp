// Click counting with a fake clock: runs of presses become double, triple and quadruple clicks.
#include <gtest/gtest.h>

#include <vector>

#include "platform/clickcount.h"

namespace quillet {
namespace {

// Plays lists of presses with made-up times into a TClickCounter and compares the count returned
// for each press. CountsEachPress runs once per table row with a new counter, passing the same
// interval and distance limits to every Press. Two separate tests cover the flag for a count and
// what Reset does to a run in progress.
constexpr int kInterval = 400;
constexpr int kDistance = 4;

struct TPress {
    TMouseButton button;
    int x;
    int y;
    std::int64_t timeMs;
};

struct TClickCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::vector<TPress> presses;
    // One count per press, in the same order; the lists are compared whole, so their lengths must
    // match too.
    std::vector<int> counts;
};

class ClickCounterTest : public ::testing::TestWithParam<TClickCase> {};

TEST_P(ClickCounterTest, CountsEachPress) {
    TClickCounter counter;
    std::vector<int> counts;
    for (const TPress& p : GetParam().presses)
        counts.push_back(counter.Press(p.button, {p.x, p.y}, p.timeMs, kInterval, kDistance));
    EXPECT_EQ(counts, GetParam().counts);
}

// Each row stays near a limit. Gaps of 390 and 390 ms still make a triple click although the third
// press is 780 ms after the first; 400 ms counts and 401 does not. In the drift row x = 16 is only
// 3 from the press before it but 6 from the first, over the limit of 4, so the count returns to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClickCounterTest,
    ::testing::Values(
        TClickCase{"Single", {{mbLeft, 10, 10, 0}}, {1}},
        TClickCase{"Quadruple",
                   {{mbLeft, 10, 10, 0},
                    {mbLeft, 10, 10, 100},
                    {mbLeft, 11, 10, 200},
                    {mbLeft, 10, 11, 300}},
                   {1, 2, 3, 4}},
        TClickCase{"FifthStartsOver",
                   {{mbLeft, 10, 10, 0},
                    {mbLeft, 10, 10, 100},
                    {mbLeft, 10, 10, 200},
                    {mbLeft, 10, 10, 300},
                    {mbLeft, 10, 10, 400},
                    {mbLeft, 10, 10, 500}},
                   {1, 2, 3, 4, 1, 2}},
        TClickCase{"IntervalIsBetweenPressesNotFromFirst",
                   {{mbLeft, 10, 10, 0}, {mbLeft, 10, 10, 390}, {mbLeft, 10, 10, 780}},
                   {1, 2, 3}},
        TClickCase{"TooSlow", {{mbLeft, 10, 10, 0}, {mbLeft, 10, 10, 401}}, {1, 1}},
        TClickCase{"ExactlyIntervalCounts", {{mbLeft, 10, 10, 0}, {mbLeft, 10, 10, 400}}, {1, 2}},
        TClickCase{"TooFar", {{mbLeft, 10, 10, 0}, {mbLeft, 15, 10, 100}}, {1, 1}},
        // Small moves add up: the distance is measured from the first press of the run.
        TClickCase{"DriftFromFirstPress",
                   {{mbLeft, 10, 10, 0}, {mbLeft, 13, 10, 100}, {mbLeft, 16, 10, 200}},
                   {1, 2, 1}},
        TClickCase{"OtherButtonStartsOver",
                   {{mbLeft, 10, 10, 0}, {mbRight, 10, 10, 100}, {mbRight, 10, 10, 200}},
                   {1, 1, 2}},
        TClickCase{
            "ClockGoingBackStartsOver", {{mbLeft, 10, 10, 500}, {mbLeft, 10, 10, 100}}, {1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClickCounter, FlagsForCounts) {
    EXPECT_EQ(TClickCounter::ClickFlag(1), 0);
    EXPECT_EQ(TClickCounter::ClickFlag(2), ssDouble);
    EXPECT_EQ(TClickCounter::ClickFlag(3), ssTriple);
    EXPECT_EQ(TClickCounter::ClickFlag(4), ssQuad);
}

TEST(ClickCounter, ResetForgetsTheRun) {
    TClickCounter counter;
    counter.Press(mbLeft, {0, 0}, 0, kInterval, kDistance);
    counter.Reset();
    // Same button and place, 10 ms later: without the Reset this press would count as 2.
    EXPECT_EQ(counter.Press(mbLeft, {0, 0}, 10, kInterval, kDistance), 1);
}

} // namespace
} // namespace quillet
