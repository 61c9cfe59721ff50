// The start-up sequence in its fixed order.
#include "app/application.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

#include <memory>

#include "app/aboutUnit.h"
#include "app/editor_unit.h"
#include "app/images.h"
#include "editor/SynEdit.h"

namespace quillet {

int RunQuillet(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    QApplication::setApplicationVersion(QStringLiteral("0.0.1"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quillet"));
    QApplication::setWindowIcon(ProgramIcon());
    // The main window ends the program itself, also while the About window is visible.
    QApplication::setQuitOnLastWindowClosed(false);

    TCustomSynEdit::SetFontAvailability([](const std::string& family) {
        const QString name = QString::fromStdString(family);
        return QFontDatabase::hasFamily(name) || QFont(name).exactMatch();
    });

    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty()) arguments.removeFirst();
    auto mainWindow = std::make_unique<TQuillet>(arguments);
    auto aboutForm = std::make_unique<TAboutForm>();
    mainWindow->SetAboutForm(aboutForm.get());
    mainWindow->show();
    const int exitCode = QApplication::exec();
    mainWindow->SetAboutForm(nullptr);
    return exitCode;
}

} // namespace quillet
