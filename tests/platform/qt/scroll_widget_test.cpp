// The editor control in its Qt window, offscreen: the wheel, the touchpad and the scroll bar
// move the view through the bar's scroll requests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <string>

#include "editor/SynEdit.h"
#include "platform/qt/hostwidget.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

// Each test starts with a shown host of 400 by 300 and an editor filled with 1000 numbered lines,
// sends input to the host and reads the resulting top line back from the editor. Wheel and
// touchpad input arrives as events on the viewport, while the bar is driven through its slider.
// The host is declared before the editor because the editor is built on it and has to be destroyed
// first.
class ScrollWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_.resize(400, 300);
        host_.show();
        std::string text;
        for (int i = 1; i <= 1000; ++i)
            text += "line " + std::to_string(i) + "\n";
        edit_.SetText(text);
        ASSERT_GT(edit_.VisibleRows(), 3);
    }

    void Wheel(QPoint angle, QPoint pixels = {}) {
        const QPointF pos(20, 20);
        // An event without pixels has no scroll phase, like a mouse wheel; one with pixels is an
        // update within a touchpad scroll.
        QWheelEvent wheel(pos, host_.viewport()->mapToGlobal(pos), pixels, angle, Qt::NoButton,
                          Qt::NoModifier, pixels.isNull() ? Qt::NoScrollPhase : Qt::ScrollUpdate,
                          false);
        QApplication::sendEvent(host_.viewport(), &wheel);
    }

    QuilletHostWidget host_;
    TSynEdit edit_{host_};
};

TEST_F(ScrollWidgetTest, OneWheelNotchScrollsByThePlatformsLineCount) {
    Wheel({0, -120});
    EXPECT_EQ(edit_.ViewTopLine(), 1 + QApplication::wheelScrollLines());
    EXPECT_EQ(host_.verticalScrollBar()->value(), edit_.ViewTopLine());
    Wheel({0, 120});
    EXPECT_EQ(edit_.ViewTopLine(), 1);
}

TEST_F(ScrollWidgetTest, TouchpadPixelsScrollWholeRows) {
    const int row = edit_.LineHeight();
    // With rows of 21 pixels this sends 52: two rows and 10 left over. The next 11 complete the
    // third row, so the halves add up for odd heights too.
    Wheel({0, -1}, {0, -(2 * row + row / 2)});
    EXPECT_EQ(edit_.ViewTopLine(), 3);
    Wheel({0, -1}, {0, -(row - row / 2)}); // with what was left over, one more row
    EXPECT_EQ(edit_.ViewTopLine(), 4);
    Wheel({0, 1}, {0, 3 * row});
    EXPECT_EQ(edit_.ViewTopLine(), 1);
}

TEST_F(ScrollWidgetTest, DraggingTheBarMovesTheTopLine) {
    QScrollBar* bar = host_.verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    bar->setSliderDown(true);
    bar->setSliderPosition(500);
    EXPECT_EQ(edit_.ViewTopLine(), 500);
    bar->setSliderPosition(5000); // beyond the end: the last page
    EXPECT_EQ(edit_.ViewTopLine(), edit_.Scroll().LargestTopLine());
    bar->setSliderPosition(700);
    bar->setSliderDown(false);
    EXPECT_EQ(edit_.ViewTopLine(), 700);
    EXPECT_EQ(bar->value(), 700);
}

} // namespace
} // namespace quillet
