// The handler list: newest first, and handlers that remove or add handlers while they are called.
#include "platform/handler_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace quillet {
namespace {

using TList = THandlerList<std::function<void(std::string&)>>;

// Distinct owner keys.
char kA, kB, kC, kD;

// Call runs the handlers from the last added to the first, so adding a, b, c gives "cba", while
// OldestFirst walks the other way.
TEST(HandlerList, NewestFirst) {
    TList list;
    list.Add(&kA, [](std::string& s) { s += "a"; });
    list.Add(&kB, [](std::string& s) { s += "b"; });
    list.Add(&kC, [](std::string& s) { s += "c"; });
    std::string seen;
    list.Call(seen);
    EXPECT_EQ(seen, "cba");
    std::string oldest;
    list.OldestFirst([&](const auto& fn) {
        fn(oldest);
        // Returning false lets the walk go on to the next handler, so all three are reached.
        return false;
    });
    EXPECT_EQ(oldest, "abc");
}

TEST(HandlerList, RemoveTakesEveryHandlerOfTheOwner) {
    TList list;
    list.Add(&kA, [](std::string& s) { s += "a1"; });
    list.Add(&kB, [](std::string& s) { s += "b"; });
    list.Add(&kA, [](std::string& s) { s += "a2"; });
    // One Remove drops both entries of kA although kB's lies between them, which leaves a count of
    // 1.
    list.Remove(&kA);
    list.Remove(&kD); // never added: nothing happens
    std::string seen;
    list.Call(seen);
    EXPECT_EQ(seen, "b");
    EXPECT_EQ(list.Count(), 1);
}

TEST(HandlerList, RemoveOldestTakesOne) {
    TList list;
    list.Add(&kA, [](std::string& s) { s += "a1"; });
    list.Add(&kA, [](std::string& s) { s += "a2"; });
    // Of the two entries under the same key only the one added first goes, so "a2" still runs.
    list.RemoveOldest(&kA);
    std::string seen;
    list.Call(seen);
    EXPECT_EQ(seen, "a2");
}

TEST(HandlerList, AHandlerRemovingItselfAndAnotherDuringTheCall) {
    TList list;
    list.Add(&kA, [](std::string& s) { s += "a"; });
    list.Add(&kB, [](std::string& s) { s += "b"; });
    // The pass runs d, then c, which removes itself and b, and goes on with a. The lambda still
    // uses its captured list after removing itself, so the list must not destroy a handler while
    // it runs.
    list.Add(&kC, [&](std::string& s) {
        s += "c";
        list.Remove(&kC);
        list.Remove(&kB); // not yet called in this pass: it is not called any more
    });
    list.Add(&kD, [](std::string& s) { s += "d"; });
    std::string seen;
    list.Call(seen);
    // Each remaining handler once, none twice.
    EXPECT_EQ(seen, "dca");
    seen.clear();
    list.Call(seen);
    EXPECT_EQ(seen, "da");
    EXPECT_EQ(list.Count(), 2);
}

TEST(HandlerList, RemovingAnOlderHandlerDoesNotCallTheCurrentOneAgain) {
    TList list;
    list.Add(&kA, [](std::string& s) { s += "a"; });
    list.Add(&kB, [](std::string& s) { s += "b"; });
    list.Add(&kC, [&](std::string& s) {
        s += "c";
        // The entry removed here lies before the running one in order of age. A pass that tracked
        // its place by index alone could lose it here and run c twice.
        list.Remove(&kA);
    });
    std::string seen;
    list.Call(seen);
    EXPECT_EQ(seen, "cb");
}

TEST(HandlerList, AddingDuringTheCallWaitsForTheNextPass) {
    TList list;
    list.Add(&kA, [](std::string& s) { s += "a"; });
    list.Add(&kB, [&](std::string& s) {
        s += "b";
        // The count is 2 only in the first pass, so c is added once; without the check the second
        // pass would add another.
        if (list.Count() == 2) list.Add(&kC, [](std::string& t) { t += "c"; });
    });
    std::string seen;
    list.Call(seen);
    EXPECT_EQ(seen, "ba");
    seen.clear();
    list.Call(seen);
    EXPECT_EQ(seen, "cba");
}

TEST(HandlerList, NestedPassesAndAThrowingHandler) {
    TList list;
    bool nested = false;
    list.Add(&kA, [](std::string& s) { s += "a"; });
    list.Add(&kB, [&](std::string& s) {
        s += "b";
        // The flag stops the inner pass from starting a third one. The outer b appends "b", the
        // inner pass yields "b" without a, and the outer pass then skips a too: "b(b)".
        if (!nested) {
            nested = true;
            list.Remove(&kA);
            std::string inner;
            list.Call(inner); // the inner pass sees the removal too
            s += "(" + inner + ")";
        }
    });
    std::string seen;
    list.Call(seen);
    EXPECT_EQ(seen, "b(b)");
    EXPECT_EQ(list.Count(), 1);

    TList throwing;
    throwing.Add(&kA, [](std::string& s) { s += "a"; });
    throwing.Add(&kB, [&](std::string&) {
        // The removal comes before the throw, so it is made while the pass is still running and
        // has to survive the unwinding.
        throwing.Remove(&kB);
        throw std::runtime_error("handler failed");
    });
    std::string s;
    EXPECT_THROW(throwing.Call(s), std::runtime_error);
    // The removal made during the failed pass holds.
    throwing.Call(s);
    EXPECT_EQ(s, "a");
    EXPECT_EQ(throwing.Count(), 1);
}

TEST(HandlerList, CallUntilHandledStopsAtTheFirstThatTakesIt) {
    THandlerList<std::function<bool(std::string&)>> list;
    list.Add(&kA, [](std::string& s) {
        s += "a";
        return false;
    });
    list.Add(&kB, [](std::string& s) {
        s += "b";
        return true;
    });
    list.Add(&kC, [](std::string& s) {
        s += "c";
        return false;
    });
    std::string seen;
    // Newest first, c declines with false, b accepts with true, and a is not reached.
    EXPECT_TRUE(list.CallUntilHandled(seen));
    EXPECT_EQ(seen, "cb");
}

} // namespace
} // namespace quillet
