// Qt's message boxes and file dialogs for the file commands.
#include "app/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QString>

namespace quillet {

bool TQtDialogs::Confirm(const std::string& question) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), QString::fromStdString(question),
                    QMessageBox::Ok | QMessageBox::Cancel, parent_);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

std::optional<std::string> TQtDialogs::OpenFileName() {
    const QString path = QFileDialog::getOpenFileName(parent_);
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

std::optional<std::string> TQtDialogs::SaveFileName() {
    // No overwrite question: Save As replaces an existing file as it is told.
    const QString path = QFileDialog::getSaveFileName(parent_, {}, {}, {}, nullptr, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

void TQtDialogs::ShowError(const std::string& message) {
    QMessageBox::critical(parent_, QApplication::applicationName(), QString::fromStdString(message));
}

} // namespace quillet
