// Detached start: the child outlives the editor and is never waited for.
#include "platform/qt/process.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace quillet {

void TQtProcessLauncher::StartDetached() {
    QStringList arguments;
    for (const std::string& argument : Arguments()) arguments << QString::fromStdString(argument);
    QProcess process;
    process.setProgram(QString::fromStdString(Program()));
    process.setArguments(arguments);
    if (!WorkingDirectory().empty()) process.setWorkingDirectory(QString::fromStdString(WorkingDirectory()));
    if (Program().empty() || !process.startDetached())
        throw EProcessError("Failed to execute \"" + Program() + "\"");
}

} // namespace quillet
