// The test doubles' own logic: the fake host's clock and timers, and the in-memory clipboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fake_host.h"
#include "tests/support/memory_clipboard.h"

namespace quillet::test {
namespace {

// Tests the test doubles themselves, since other tests rely on how they behave. On the fake host
// time moves only through AdvanceTime, which runs the timers that fall due, and RunIdle calls the
// idle handler until it has no more work. The clipboard tests cover data stored directly, data
// fetched from a provider on demand, and the tickets and takeovers that decide which owner a
// selection has.
TEST(FakeHostTimers, AdvanceFiresDueTimersInTimeOrder) {
    TFakeHost host;
    std::vector<std::string> fired;
    auto fast = host.CreateTimer();
    auto slow = host.CreateTimer();
    fast->SetInterval(100);
    // The label records the clock as the callback sees it, so the timer must fire at its own due
    // time and not at the end of the 300 ms step. Modulo 1000 keeps the labels short, and the
    // expected ones need a clock that starts on a whole second.
    fast->SetOnTimer([&] { fired.push_back("fast@" + std::to_string(host.NowMs() % 1000)); });
    slow->SetInterval(250);
    slow->SetOnTimer([&] { fired.push_back("slow@" + std::to_string(host.NowMs() % 1000)); });
    fast->SetEnabled(true);
    slow->SetEnabled(true);
    host.AdvanceTime(300);
    EXPECT_EQ(fired, (std::vector<std::string>{"fast@100", "fast@200", "slow@250", "fast@300"}));
}

TEST(FakeHostTimers, DisabledOrDestroyedTimersDoNotFire) {
    TFakeHost host;
    int ticks = 0;
    auto timer = host.CreateTimer();
    timer->SetInterval(100);
    timer->SetOnTimer([&] {
        ++ticks;
        // Ten periods fit in the 1000 ms below, so a second tick would show that disabling inside
        // the callback came too late.
        timer->SetEnabled(false); // a one-shot, as the scroll hint uses it
    });
    timer->SetEnabled(true);
    host.AdvanceTime(1000);
    EXPECT_EQ(ticks, 1);
    // Enabled again before it is destroyed, so that the silence afterwards is due to the
    // destruction and not to the earlier disabling.
    timer->SetEnabled(true);
    timer.reset();
    host.AdvanceTime(1000);
    host.FireTimers();
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(host.Timers().empty());
}

TEST(FakeHostTimers, IntervalChangeRestartsCount) {
    TFakeHost host;
    int ticks = 0;
    auto timer = host.CreateTimer();
    timer->SetInterval(100);
    timer->SetOnTimer([&] { ++ticks; });
    timer->SetEnabled(true);
    host.AdvanceTime(90);
    timer->SetInterval(50); // due at 140 now, not at 100
    host.AdvanceTime(40);
    EXPECT_EQ(ticks, 0);
    // 90 + 40 + 10 reaches 140, which is 50 after the interval was changed at 90.
    host.AdvanceTime(10);
    EXPECT_EQ(ticks, 1);
}

TEST(FakeHostIdle, RunsUntilNoMoreWork) {
    TFakeHost host;
    int steps = 3;
    // The handler returns true with 2 and 1 left and false at 0. RunIdle counts that last call
    // too, giving 3, and the handler is gone afterwards.
    host.SetIdleHandler([&] { return --steps > 0; });
    EXPECT_EQ(host.RunIdle(), 3);
    EXPECT_FALSE(host.HasIdleHandler());
}

TEST(MemoryClipboard, TextAndPrivateFormatTravelTogether) {
    TMemoryClipboard clipboard;
    clipboard.Clear(ctClipboard);
    clipboard.SetText(ctClipboard, "abc");
    // The length is given because the data starts with a NUL byte and would otherwise be an empty
    // string.
    clipboard.SetFormat(ctClipboard, "application/x-test", std::string("\0\1\2", 3));
    EXPECT_EQ(clipboard.GetText(ctClipboard), "abc");
    EXPECT_EQ(clipboard.GetFormat(ctClipboard, "application/x-test"), std::string("\0\1\2", 3));
    EXPECT_FALSE(clipboard.HasText(ctPrimarySelection));
    clipboard.Clear(ctClipboard);
    EXPECT_FALSE(clipboard.HasText(ctClipboard));
}

TEST(MemoryClipboard, ProviderIsAskedOnceAndOnlyWhenNeeded) {
    TMemoryClipboard clipboard;
    int calls = 0;
    clipboard.SetProvider(ctPrimarySelection, {std::string(kPlainTextMimeType)}, [&] {
        ++calls;
        TClipboardContents contents;
        contents.Set(kPlainTextMimeType, "selected");
        return contents;
    });
    // The offered types are enough to answer this, so the provider is not called.
    EXPECT_TRUE(clipboard.HasText(ctPrimarySelection));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(clipboard.GetText(ctPrimarySelection), "selected");
    // The second reader gets the contents kept from the first request; 8 is the length of
    // "selected".
    EXPECT_EQ(
        clipboard.RequestFromOtherProgram(ctPrimarySelection).Find(kPlainTextMimeType)->size(), 8u);
    EXPECT_EQ(calls, 1);
}

TEST(MemoryClipboard, ReleaseOnlyDropsTheOwnerItNames) {
    TMemoryClipboard clipboard;
    // The returned function holds its own copy of the text, so it can be called after provide has
    // returned.
    auto provide = [](std::string text) {
        return [text] {
            TClipboardContents contents;
            contents.Set(kPlainTextMimeType, text);
            return contents;
        };
    };
    const TClipboardTicket first =
        clipboard.SetProvider(ctPrimarySelection, {"text/plain"}, provide("one"));
    const TClipboardTicket second =
        clipboard.SetProvider(ctPrimarySelection, {"text/plain"}, provide("two"));
    clipboard.ReleaseProvider(ctPrimarySelection, first); // an older owner dying
    EXPECT_EQ(clipboard.GetText(ctPrimarySelection), "two");
    // Only the ticket of the current owner empties the selection.
    clipboard.ReleaseProvider(ctPrimarySelection, second);
    EXPECT_FALSE(clipboard.HasText(ctPrimarySelection));
}

TEST(MemoryClipboard, OtherProgramTakesOwnership) {
    TMemoryClipboard clipboard;
    clipboard.SetProvider(ctPrimarySelection, {"text/plain"}, [] { return TClipboardContents{}; });
    TClipboardContents theirs;
    theirs.Set(kPlainTextMimeType, "theirs");
    clipboard.PutFromOtherProgram(ctPrimarySelection, theirs);
    EXPECT_FALSE(clipboard.HasProvider(ctPrimarySelection));
    EXPECT_EQ(clipboard.GetText(ctPrimarySelection), "theirs");
    // The takeover drops the old provider without asking it for its contents first.
    EXPECT_EQ(clipboard.ProviderCalls(), 0);
}

} // namespace
} // namespace quillet::test
