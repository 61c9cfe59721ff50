// Reporting errors caught at the event boundary in a message box, after the event that raised them.
#include "platform/qt/eventguard.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <utility>

#include "platform/log.h"

namespace quillet {
namespace {

TEventErrorReporter& CustomReporter() {
    static TEventErrorReporter reporter;
    return reporter;
}

// The message whose box is open or about to open; a repeat of it (a paint that fails again
// behind the box) is not shown a second time.
std::string& ShownMessage() {
    static std::string message;
    return message;
}

void ShowDeferred(const std::string& message) {
    if (!ShownMessage().empty() && ShownMessage() == message) return;
    ShownMessage() = message;
    QTimer::singleShot(0, qApp, [message] {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                              QString::fromStdString(message));
        if (ShownMessage() == message) ShownMessage().clear();
    });
}

} // namespace

TEventErrorReporter SetEventErrorReporter(TEventErrorReporter reporter) {
    return std::exchange(CustomReporter(), std::move(reporter));
}

void ReportEventError(const std::string& message) {
    DebugLog("error at the event boundary: " + message);
    if (CustomReporter()) {
        CustomReporter()(message);
        return;
    }
    if (qApp) ShowDeferred(message);
}

} // namespace quillet
