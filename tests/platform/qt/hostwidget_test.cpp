// The host widget forwards Qt's events to the control and serves its requests, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <QWheelEvent>

#include "platform/qt/hostwidget.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/recording_events.h"

namespace quillet {
namespace {

using test::TEventKind;
using test::TRecordingEvents;

// The recorder is declared before the widget and so outlives it. The widget holds only a pointer
// to it, which TearDown takes away before either is destroyed.
class HostWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_.resize(200, 100);
        host_.SetEvents(&events_);
    }
    void TearDown() override { host_.SetEvents(nullptr); }

    // Keys go to the widget itself, mouse events to its viewport. sendEvent delivers at once, so
    // the recorder holds the result when this returns. No release is sent.
    void SendKey(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
        QApplication::sendEvent(&host_, &press);
    }
    void SendMouse(QEvent::Type type, QPoint pos, Qt::MouseButton button) {
        // Qt lists the buttons still held after the event: the pressed one is included on a press,
        // and none is left on a release.
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(pos), host_.viewport()->mapToGlobal(QPointF(pos)), button,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(host_.viewport(), &event);
    }
    // Grabbing paints the viewport even when the widget is not on screen. RGB32 gives each pixel
    // full alpha, so it compares equal to a qRgb value.
    QImage Grab() {
        return host_.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    TRecordingEvents events_;
    QuilletHostWidget host_;
};

TEST_F(HostWidgetTest, TabAndShiftTabReachTheControl) {
    // Qt normally uses Tab and Shift+Tab to move the focus, so the widget has to claim them before
    // the control can see them.
    SendKey(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    SendKey(Qt::Key_Backtab, Qt::ShiftModifier);
    const auto keys = events_.EventsOf(TEventKind::KeyDown);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].key, VK_TAB);
    EXPECT_EQ(keys[0].shift, 0);
    // Backtab is a key of its own in Qt; the control gets the ordinary tab key and learns of Shift
    // from the state only.
    EXPECT_EQ(keys[1].key, VK_TAB);
    EXPECT_EQ(keys[1].shift, ssShift);
}

TEST_F(HostWidgetTest, KeyDownComesBeforeItsText) {
    SendKey(Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
    ASSERT_EQ(events_.Events().size(), 2u);
    EXPECT_EQ(events_.Events()[0].kind, TEventKind::KeyDown);
    // The virtual key is the same for "a" and "A"; the case shows only in the text that follows.
    EXPECT_EQ(events_.Events()[0].key, VK_A);
    EXPECT_EQ(events_.Events()[0].shift, ssShift);
    EXPECT_EQ(events_.Events()[1].kind, TEventKind::Utf8KeyPress);
    EXPECT_EQ(events_.Events()[1].text, "A");
}

TEST_F(HostWidgetTest, AltAndLogoChordsTypeNothing) {
    SendKey(Qt::Key_F, Qt::AltModifier, QStringLiteral("f"));
    SendKey(Qt::Key_F, Qt::MetaModifier, QStringLiteral("f"));
    // GroupSwitch is AltGr, which exists to type characters. So all three presses give a key down,
    // but only this one gives text.
    SendKey(Qt::Key_E, Qt::GroupSwitchModifier, QStringLiteral("\u20AC"));
    EXPECT_EQ(events_.EventsOf(TEventKind::KeyDown).size(), 3u);
    const auto texts = events_.EventsOf(TEventKind::Utf8KeyPress);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "\u20AC");
}

// Qt hands the character along with Ctrl chords of punctuation keys; none of it may be typed, while
// the same keys without Ctrl, and AltGr characters with or without Ctrl, still type.
TEST_F(HostWidgetTest, CtrlChordsTypeNothingButAltGrAndPlainKeysDo) {
    // One row: what Qt sends, and what may reach the control as typed text.
    struct Chord {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        const char* typed; // nullptr: nothing typed
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers altGr = Qt::GroupSwitchModifier;
    // Ctrl+B and Ctrl+[ carry control characters, but Ctrl+= carries a printable one, so the text
    // alone cannot tell a chord from typing; the modifiers must. In the last row AltGr outweighs
    // Ctrl, and the euro sign is typed.
    const Chord chords[] = {
        {Qt::Key_Equal, ctrl, "=", nullptr},
        {Qt::Key_Plus, ctrl | shift, "+", nullptr},
        {Qt::Key_Minus, ctrl, "-", nullptr},
        {Qt::Key_Semicolon, ctrl, ";", nullptr},
        {Qt::Key_Period, ctrl, ".", nullptr},
        {Qt::Key_Comma, ctrl, ",", nullptr},
        {Qt::Key_Slash, ctrl, "/", nullptr},
        {Qt::Key_BracketLeft, ctrl, "\x1b", nullptr},
        {Qt::Key_B, ctrl, "\x02", nullptr},
        {Qt::Key_Underscore, ctrl | shift, "_", nullptr},
        {Qt::Key_Equal, Qt::KeypadModifier | ctrl, "=", nullptr},
        {Qt::Key_Equal, Qt::NoModifier, "=", "="},
        {Qt::Key_Plus, shift, "+", "+"},
        {Qt::Key_Period, Qt::KeypadModifier, ".", "."},
        {Qt::Key_Q, altGr, "@", "@"},
        {Qt::Key_E, altGr | ctrl, "\u20AC", "\u20AC"},
    };
    for (const Chord& chord : chords) {
        // The rows share one recorder, so text of an earlier row would otherwise count for this
        // one.
        events_.Clear();
        SendKey(chord.key, chord.modifiers, QString::fromUtf8(chord.text));
        // Names the row in a failure message, since each row fails at the same source line.
        SCOPED_TRACE(std::string("key text \"") + chord.text + "\" modifiers " +
                     std::to_string(int(chord.modifiers)));
        const auto texts = events_.EventsOf(TEventKind::Utf8KeyPress);
        if (!chord.typed) {
            EXPECT_TRUE(texts.empty());
        } else {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].text, chord.typed);
        }
    }
}

TEST_F(HostWidgetTest, InputMethodCommitArrivesAsUtf8) {
    QInputMethodEvent event;
    // Two characters of three and two bytes. They arrive as one text of five bytes, not as one
    // event per character.
    event.setCommitString(QString::fromUtf8("\xE4\xB8\xAD\xC3\xA9"));
    QApplication::sendEvent(&host_, &event);
    const auto texts = events_.EventsOf(TEventKind::Utf8KeyPress);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "\xE4\xB8\xAD\xC3\xA9");
}

TEST_F(HostWidgetTest, ClicksAreCountedUpToFour) {
    // One hour, so that a slow machine cannot break the series of clicks apart.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(60 * 60 * 1000);
    const QPoint pos(20, 20);
    // Presses 2 and 4 come as double-click events, 3 and 5 as plain presses. The event type alone
    // therefore cannot tell a third click from a first one, and the widget has to count.
    for (int i = 0; i < 5; ++i) {
        // Qt turns the second press of a pair into a double-click event.
        SendMouse(i % 2 == 1 ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, pos,
                  Qt::LeftButton);
        SendMouse(QEvent::MouseButtonRelease, pos, Qt::LeftButton);
    }
    // The setting belongs to the whole application; a negative value returns it to the platform's
    // own interval.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(-1);
    const auto downs = events_.EventsOf(TEventKind::MouseDown);
    ASSERT_EQ(downs.size(), 5u);
    const TShiftState clickFlags = ssDouble | ssTriple | ssQuad;
    EXPECT_EQ(downs[0].shift & clickFlags, 0);
    EXPECT_EQ(downs[1].shift & clickFlags, ssDouble);
    EXPECT_EQ(downs[2].shift & clickFlags, ssTriple);
    EXPECT_EQ(downs[3].shift & clickFlags, ssQuad);
    // The fifth press starts a new series and carries no count flag, just like the first.
    EXPECT_EQ(downs[4].shift & clickFlags, 0);
    EXPECT_NE(downs[0].shift & ssLeft, 0);
    EXPECT_EQ(events_.EventsOf(TEventKind::MouseUp).size(), 5u);
}

TEST_F(HostWidgetTest, ScrollInfoUsesPageSemantics) {
    // The values are minimum, maximum, page and position. The maximum is the last line that can be
    // seen, while Qt wants the last position of the bar: 100 - 10 + 1 = 91.
    host_.SetScrollInfo(sbVertical, {1, 100, 10, 5});
    const QScrollBar* bar = host_.verticalScrollBar();
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 91); // the last page starts at 91 and ends at 100
    EXPECT_EQ(bar->pageStep(), 10);
    EXPECT_EQ(bar->value(), 5);
    EXPECT_TRUE(events_.EventsOf(TEventKind::ScrollRequest)
                    .empty()); // the control's own change is not echoed
}

TEST_F(HostWidgetTest, BarActionsBecomeRequestsAndTheBarWaitsForTheControl) {
    host_.SetScrollInfo(sbVertical, {1, 100, 10, 5});
    QScrollBar* bar = host_.verticalScrollBar();
    // These act like a user's clicks on the bar. Each one becomes a request, and the bar stays at
    // 5 in between because nobody calls SetScrollInfo.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    const auto requests = events_.EventsOf(TEventKind::ScrollRequest);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].code, scLineDown);
    EXPECT_EQ(requests[1].code, scPageUp);
    EXPECT_EQ(requests[2].code, scBottom);
    EXPECT_EQ(requests[0].bar, sbVertical);
    EXPECT_EQ(bar->value(), 5); // the recording control never moved it
}

// A control that answers every request by moving the bar to where it wants it.
class TJumpingEvents final : public TRecordingEvents {
public:
    explicit TJumpingEvents(TControlHost& host) : host_(host) {}
    // Records the request first, then moves the bar from inside the call. The widget must cope
    // with that nested change and not overwrite it when the call returns.
    void ScrollRequest(TScrollBarKind bar, TScrollCode code, int position) override {
        TRecordingEvents::ScrollRequest(bar, code, position);
        host_.SetScrollInfo(bar, {1, 100, 10, 42});
    }

private:
    TControlHost& host_;
};

TEST_F(HostWidgetTest, TheBarEndsWhereTheControlPutsIt) {
    TJumpingEvents jumping(host_);
    host_.SetEvents(&jumping);
    host_.SetScrollInfo(sbHorizontal, {1, 100, 10, 5});
    // One step from 5 would lead to a nearby value; 42 can only come from the control's answer.
    host_.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(host_.horizontalScrollBar()->value(), 42);
    // The local recorder ends with this test body, before TearDown runs, so the widget must not
    // keep pointing to it.
    host_.SetEvents(&events_);
}

TEST_F(HostWidgetTest, UnusedWheelScrollsThroughTheBar) {
    // The control declines the wheel, so the widget has to scroll through its bar instead.
    events_.SetHandleWheel(false);
    host_.SetScrollInfo(sbVertical, {1, 100, 10, 1});
    host_.ShowScrollBar(sbVertical, true);
    host_.show();
    const QPointF pos(10, 10);
    // An angle of -120 is one notch towards the user, which scrolls down. The bar starts at its
    // minimum of 1, so it has room only in that direction.
    QWheelEvent wheel(pos, host_.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(host_.viewport(), &wheel);
    ASSERT_EQ(events_.EventsOf(TEventKind::MouseWheel).size(), 1u);
    EXPECT_EQ(events_.EventsOf(TEventKind::MouseWheel)[0].delta, -120);
    const auto requests = events_.EventsOf(TEventKind::ScrollRequest);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].bar, sbVertical);
    EXPECT_EQ(requests[0].code, scPosition);
    // How far one notch goes depends on the system's settings, so only the direction is checked.
    EXPECT_GT(requests[0].position, 1);
}

TEST_F(HostWidgetTest, WithoutControlTheWindowIsWhite) {
    // With no control to paint, the widget itself has to fill the window.
    host_.SetEvents(nullptr);
    const QImage image = Grab();
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(150, 80), qRgb(255, 255, 255));
}

TEST_F(HostWidgetTest, PaintGoesToTheControlAndTheCaretIsDrawnOnTop) {
    events_.SetPaintColor(clWhite);
    // Two wide and ten high at (30, 5), so the caret covers x 30 to 31 and y 5 to 14. The checks
    // take two opposite corners and the first pixels outside, (32, 5) and (30, 15).
    host_.CreateCaret(2, 10);
    host_.SetCaretPos(30, 5);
    EXPECT_TRUE(host_.ShowCaret());
    // A blinking caret could be in its dark or its light phase when grabbed.
    host_.SetCaretBlinking(false);
    const QImage image = Grab();
    EXPECT_FALSE(events_.EventsOf(TEventKind::Paint).empty());
    EXPECT_EQ(image.pixel(30, 5), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(31, 14), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(32, 5), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(30, 15), qRgb(255, 255, 255));
    EXPECT_TRUE(host_.HideCaret());
    // The second grab paints anew, and the control's white must show where the caret was.
    EXPECT_EQ(Grab().pixel(30, 5), qRgb(255, 255, 255));
}

TEST_F(HostWidgetTest, CaretCallsWithoutCaretFail) {
    EXPECT_FALSE(host_.ShowCaret());
    EXPECT_FALSE(host_.HideCaret());
    host_.CreateCaret(2, 10);
    EXPECT_FALSE(host_.CaretShown()); // created hidden
    // Destroying takes the widget back to having no caret, so showing fails again as it did at the
    // start.
    host_.DestroyCaret();
    EXPECT_FALSE(host_.ShowCaret());
}

TEST_F(HostWidgetTest, WindowCreatedOnFirstShowOnly) {
    // SetUp has already set the size, but that alone creates no window.
    EXPECT_FALSE(host_.HandleAllocated());
    host_.show();
    host_.hide();
    host_.show();
    EXPECT_TRUE(host_.HandleAllocated());
    // Hiding keeps the window, so the second show reports nothing new.
    EXPECT_EQ(events_.EventsOf(TEventKind::WindowCreated).size(), 1u);
    // The full size set in SetUp: no scroll bar takes room from the client area here.
    EXPECT_EQ(host_.ClientWidth(), 200);
    EXPECT_EQ(host_.ClientHeight(), 100);
}

TEST_F(HostWidgetTest, IdleHandlerRunsUntilDone) {
    QEventLoop loop;
    int steps = 0;
    // Returning true asks for another call, false ends the series. The third call returns false
    // and leaves the loop.
    host_.SetIdleHandler([&] {
        if (++steps < 3) return true;
        loop.quit();
        return false;
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit); // a safety net, not a measurement
    loop.exec();
    // Gives a wrong fourth call the chance to happen before the count is checked.
    QApplication::processEvents();
    EXPECT_EQ(steps, 3);
}

TEST_F(HostWidgetTest, TimerTicksThroughTheEventLoop) {
    QEventLoop loop;
    auto timer = host_.CreateTimer();
    int ticks = 0;
    timer->SetInterval(1);
    timer->SetOnTimer([&] {
        ++ticks;
        // Switched off within its own tick; at an interval of 1 ms a second tick would otherwise
        // soon follow.
        timer->SetEnabled(false);
        loop.quit();
    });
    timer->SetEnabled(true);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    // A tick still under way would be delivered here and raise the count to 2.
    QApplication::processEvents();
    EXPECT_EQ(ticks, 1);
}

} // namespace
} // namespace quillet
