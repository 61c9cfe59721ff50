// The About window: one instance, shown in front by Help > About, hidden by both buttons, page
// kept.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "app/aboutUnit.h"
#include "app/editor_unit.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

// Drives a real main window and a real About form together, mostly through the menu action
// MenuItem25, and checks what becomes visible. SetUp hands the form's address to the window, which
// is how the action reaches it. Every test gets a fresh pair, so page and visibility never carry
// over. Most tests check state right after a direct call; the last one runs the event loop.
class AboutTest : public ::testing::Test {
protected:
    void SetUp() override { window_.SetAboutForm(&about_); }

    // Searches the whole application rather than looking at about_, so a second form created by
    // the window would be counted too.
    int VisibleAboutWindows() const {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<TAboutForm*>(widget) && widget->isVisible()) ++count;
        return count;
    }

    TQuillet window_;
    TAboutForm about_;
};

TEST_F(AboutTest, CreatedHiddenWithThirdPageFirst) {
    EXPECT_FALSE(about_.isVisible());
    EXPECT_EQ(about_.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(about_.size(), QSize(633, 540));
    EXPECT_TRUE(about_.windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(about_.isModal());
    // An ASSERT, since the index checks below mean little with another number of pages.
    ASSERT_EQ(about_.PageControl1->count(), 6);
    EXPECT_EQ(about_.PageControl1->currentIndex(), 2);
    EXPECT_EQ(about_.PageControl1->currentWidget(), about_.TabSheet6);
}

TEST_F(AboutTest, PagesInOrder) {
    // The numbers in the names do not follow the tab order: TabSheet5 and TabSheet6 sit at
    // positions 1 and 2.
    const QWidget* pages[] = {about_.TabSheet1, about_.TabSheet5, about_.TabSheet6,
                              about_.TabSheet2, about_.TabSheet3, about_.TabSheet4};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(about_.PageControl1->widget(i), pages[i]) << i;
    EXPECT_EQ(about_.PageControl1->tabText(1), QStringLiteral("Quillet"));
    EXPECT_EQ(about_.PageControl1->tabText(3), QStringLiteral("About"));
    EXPECT_EQ(about_.PageControl1->tabText(4), QStringLiteral("License"));
    EXPECT_EQ(about_.PageControl1->tabText(5), QStringLiteral("Contributers"));
    EXPECT_EQ(about_.PageControl1->tabText(0), QStringLiteral("Qt"));
    for (const QPlainTextEdit* memo : {about_.Memo1, about_.Memo2, about_.Memo3, about_.Memo4}) {
        EXPECT_TRUE(memo->isReadOnly());
        EXPECT_EQ(memo->frameShape(), QFrame::NoFrame);
        EXPECT_FALSE(memo->toPlainText().isEmpty());
    }
    EXPECT_TRUE(about_.Label2->text().contains(QStringLiteral("0.0.1")));
}

TEST_F(AboutTest, F1TwiceLeavesOneWindowInFront) {
    // The key itself is never sent: this line checks the binding, and trigger() then stands in for
    // the key press.
    ASSERT_EQ(window_.MenuItem25->shortcut(), QKeySequence(Qt::Key_F1));
    window_.show();
    window_.MenuItem25->trigger();
    // Runs with the form already visible, so it must reuse that form; a second one would make the
    // count 2.
    window_.MenuItem25->trigger();
    EXPECT_TRUE(about_.isVisible());
    EXPECT_EQ(VisibleAboutWindows(), 1);
    EXPECT_TRUE(window_.isVisible()); // not modal: the main window stays
    EXPECT_FALSE(about_.isModal());
}

TEST_F(AboutTest, BothButtonsOnlyHide) {
    for (QPushButton* button : {about_.btnWebSiteJump, about_.btnClose}) {
        // Each round reopens the form, so the second button also shows that hiding by the first
        // left it usable.
        window_.MenuItem25->trigger();
        ASSERT_TRUE(about_.isVisible());
        button->click();
        EXPECT_FALSE(about_.isVisible()) << button->text().toStdString();
        EXPECT_EQ(VisibleAboutWindows(), 0);
    }
    EXPECT_EQ(about_.btnWebSiteJump->text(), QStringLiteral("Go to website"));
    EXPECT_EQ(about_.btnClose->text(), QStringLiteral("Close"));
    EXPECT_EQ(about_.btnWebSiteJump->geometry(), QRect(2, 488, 127, 47));
    EXPECT_EQ(about_.btnClose->geometry(), QRect(504, 488, 127, 47));
}

TEST_F(AboutTest, ClosingHidesWithoutDestroying) {
    window_.MenuItem25->trigger();
    // close() returns true only when the form accepts the close event. The form is a plain member
    // of the fixture, so closing must not delete it.
    EXPECT_TRUE(about_.close());
    EXPECT_FALSE(about_.isVisible());
    window_.MenuItem25->trigger();
    EXPECT_TRUE(about_.isVisible());
}

TEST_F(AboutTest, EscapeClosesItFromAnyPage) {
    window_.MenuItem25->trigger();
    ASSERT_TRUE(about_.isVisible());
    // The key goes to the page's text box first, as it would with the focus there.
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
    // sendEvent delivers before it returns, so the result can be checked on the next line without
    // an event loop.
    QApplication::sendEvent(about_.Memo4, &shifted);
    EXPECT_TRUE(about_.isVisible()); // only the bare key closes
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(about_.Memo4, &escape);
    EXPECT_FALSE(about_.isVisible());
    window_.MenuItem25->trigger();
    EXPECT_TRUE(about_.isVisible());
}

TEST_F(AboutTest, ReopenKeepsTheLastPage) {
    window_.MenuItem25->trigger();
    // Moves from the opening page at index 2 to index 4, so a form that went back to its opening
    // page would fail below.
    about_.PageControl1->setCurrentWidget(about_.TabSheet3); // "License"
    about_.btnClose->click();
    window_.MenuItem25->trigger();
    EXPECT_EQ(about_.PageControl1->currentWidget(), about_.TabSheet3);
    EXPECT_EQ(about_.PageControl1->tabText(about_.PageControl1->currentIndex()),
              QStringLiteral("License"));
}

TEST_F(AboutTest, ClosingTheMainWindowEndsTheProgramWhileAboutIsVisible) {
    // As the program runs: no quitting merely because the last window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    window_.show();
    window_.MenuItem25->trigger();
    bool aboutVisibleAtClose = false;
    // The zero timeout fires only once exec() below is running, so the close happens inside the
    // event loop, as it would for a user.
    QTimer::singleShot(0, &window_, [&] {
        // Read before the close, because afterwards the form's visibility would no longer show
        // what the test depends on.
        aboutVisibleAtClose = about_.isVisible();
        window_.close();
    });
    QTimer safetyNet; // only ends a run that would otherwise hang
    safetyNet.setSingleShot(true);
    // Exit code 1 keeps a timeout apart from the normal end, which the test expects to give 0.
    QObject::connect(&safetyNet, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    safetyNet.start(10000);
    const int exitCode = QApplication::exec();
    // The setting belongs to the whole application, so Qt's default is put back for tests that run
    // later in this process.
    QApplication::setQuitOnLastWindowClosed(true);
    EXPECT_TRUE(aboutVisibleAtClose);
    // With quitting on the last window switched off, a 0 here means that closing the main window
    // ended the loop itself, with the About form still open.
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(window_.isVisible());
}

} // namespace
} // namespace quillet
