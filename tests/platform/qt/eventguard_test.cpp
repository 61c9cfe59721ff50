// Errors of the control stop at the host widget: reported, never passed on to Qt's event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/qt/eventguard.h"
#include "platform/qt/hostwidget.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/recording_events.h"

namespace quillet {
namespace {

// A control whose key, mouse and paint handlers fail.
struct TFailingEvents final : test::TRecordingEvents {
    bool KeyDown(TVirtualKey, TShiftState) override { throw ESynError("key failed"); }
    void MouseDown(TMouseButton, TShiftState, int, int) override { throw std::bad_alloc(); }
    void Paint(TCanvas& canvas, const TRect& rect) override {
        canvas.FillRect(rect, clBlack);
        throw ESynError("paint failed");
    }
};

TEST(EventBoundary, ErrorsOfTheControlAreReportedNotPassedOn) {
    std::vector<std::string> reports;
    const TEventErrorReporter previous =
        SetEventErrorReporter([&](const std::string& message) { reports.push_back(message); });
    TFailingEvents events;
    {
        QuilletHostWidget host;
        host.resize(120, 60);
        host.SetEvents(&events);

        QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        EXPECT_NO_THROW(QApplication::sendEvent(&host, &key));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5),
                          host.viewport()->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        EXPECT_NO_THROW(QApplication::sendEvent(host.viewport(), &press));
        // A paint that fails half-way leaves white, not what it drew before failing.
        const QImage image = host.viewport()->grab().toImage();
        EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(Qt::white));
        // Failing again is not reported again: every closed message box would paint anew.
        (void)host.viewport()->grab();
        host.SetEvents(nullptr);
    }
    SetEventErrorReporter(previous);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], "key failed");
    EXPECT_EQ(reports[1], "Not enough memory");
    EXPECT_EQ(reports[2], "paint failed");
}

} // namespace
} // namespace quillet
