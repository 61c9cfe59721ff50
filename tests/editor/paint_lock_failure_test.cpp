// A failure in the work the paint lock collected (a lack of memory in the highlighter's scan)
// reaches the caller as an exception, and the lock is released all the same.
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterCpp.h"
#include "tests/support/fake_host.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

#include <new>

using namespace quillet;
using namespace quillet::test;

namespace {

TEST(PaintLockFailure, AFailingScanAtTheLocksEndIsThrownAndTheLockIsReleased) {
    TFakeHost host;
    host.SetHandleAllocated(true);
    TSynEdit edit{host};
    edit.SetText("int main() {}\nreturn 0;\n");
    TSynCppSyn cpp;
    int owner = 0;
    bool fail = true;
    edit.TextBuffer().Subscribe(TSynNotifyKind::HighlightChanged, &owner,
                                TLineRangeHandler([&fail](TSynEditStrings*, int, int) {
                                    if (fail) throw std::bad_alloc();
                                }));
    // The new highlighter scans when the lock it was set under ends, in the guard's destructor.
    EXPECT_THROW(edit.SetHighlighter(&cpp), std::bad_alloc);
    fail = false;
    EXPECT_EQ(edit.PaintLockCount(), 0);
    // Under an update of the lines as well.
    fail = true;
    EXPECT_THROW(
        {
            TSynUpdateGuard update(edit.Lines());
            edit.Lines().Put(0, "long x;");
        },
        std::bad_alloc);
    fail = false;
    EXPECT_EQ(edit.PaintLockCount(), 0);
    EXPECT_EQ(edit.Lines().Get(0), "long x;");
    // The control paints again, text and all.
    TRecordingCanvas canvas;
    edit.Paint(canvas, {0, 0, 640, 480});
    EXPECT_NE(canvas.AllText().find("long"), std::string::npos);
    edit.TextBuffer().Unsubscribe(TSynNotifyKind::HighlightChanged, &owner);
}

} // namespace
