// Menus of the control's own entries in a real QMenu, offscreen: texts, states, icons, the
// choice reported from the event loop, and a replaced menu that reports nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/qt/eventguard.h"
#include "platform/qt/hostwidget.h"
#include "tests/support/qt_test_app.h"

namespace quillet {
namespace {

using TEntry = TControlHost::TMenuEntry;

// By default an entry can be chosen and has no check mark; drawIcon stays unset, which gives an
// action without an icon.
TEntry Entry(std::string caption, bool enabled = true, bool checked = false) {
    TEntry entry;
    entry.caption = std::move(caption);
    entry.enabled = enabled;
    entry.checked = checked;
    return entry;
}

TEST(EntryMenu, EntriesBecomeActionsAndAChoiceReportsItsIndex) {
    QuilletHostWidget host;
    host.resize(200, 100);
    std::vector<TEntry> entries{Entry("   5 begin \t  begin"), Entry("-"), Entry("a & b"),
                                Entry("off", false, true)};
    // The square covers pixels 4 to 7 in both directions. So (5, 5) below is red, and (12, 12)
    // shows the white ground the host puts behind the drawing.
    entries[0].drawIcon = [](TCanvas& canvas, const TRect& area) {
        canvas.FillRect({area.left + 4, area.top + 4, area.left + 8, area.top + 8}, clRed);
    };
    std::vector<int> chosen;
    // The call returns while the menu still exists, so the test can inspect its actions and
    // trigger one.
    ASSERT_TRUE(host.PopupEntries({10, 10}, entries, [&](int index) { chosen.push_back(index); }));
    QMenu* menu = host.EntryMenu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("   5 begin \t  begin"));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), QStringLiteral("a && b"))
        << "an ampersand is shown, not a mnemonic";
    EXPECT_FALSE(actions[3]->isEnabled());
    EXPECT_TRUE(actions[3]->isChecked());
    // Only an entry that is checked becomes checkable; the others get no room for a mark.
    EXPECT_FALSE(actions[2]->isCheckable());
    const QImage icon = actions[0]->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(icon.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(icon.pixelColor(12, 12), QColor(Qt::white));
    EXPECT_TRUE(actions[2]->icon().isNull());
    actions[2]->trigger();
    // The index counts the separator too: "a & b" is entry 2 of the list passed in, not the second
    // one that can be chosen.
    EXPECT_EQ(chosen, (std::vector<int>{2}));
}

TEST(EntryMenu, AReplacedMenuReportsNothingAndErrorsStopAtTheBoundary) {
    QuilletHostWidget host;
    host.resize(200, 100);
    std::vector<std::string> reports;
    // The reporter is shared by the whole process and this one refers to a local vector, so the
    // previous one is kept and put back at the end.
    const TEventErrorReporter previous =
        SetEventErrorReporter([&](const std::string& message) { reports.push_back(message); });
    std::vector<int> first;
    ASSERT_TRUE(
        host.PopupEntries({10, 10}, {Entry("one")}, [&](int index) { first.push_back(index); }));
    // Fetched before the second popup, since EntryMenu gives the new menu afterwards. The test
    // needs the old action to stay alive after its menu has been replaced.
    QAction* old = host.EntryMenu()->actions().at(0);
    ASSERT_TRUE(host.PopupEntries({10, 10}, {Entry("two")},
                                  [](int) { throw std::runtime_error("fold failed"); }));
    old->trigger();
    EXPECT_TRUE(first.empty());
    // The callback throws inside a Qt signal, where an exception must not travel on; the host
    // catches it and hands its message to the reporter.
    host.EntryMenu()->actions().at(0)->trigger();
    EXPECT_EQ(reports, (std::vector<std::string>{"fold failed"}));
    SetEventErrorReporter(previous);
}

} // namespace
} // namespace quillet
