// Qt's message boxes and file dialogs for the file commands.
#include "app/dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QString>

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

namespace quillet {

// Puts the file commands' questions on screen as modal Qt boxes over parent_ and turns the pressed
// button or chosen file into plain values. A question blocks until it is answered, and dismissing
// it comes out as false, Cancel or no path. Paths are bytes outside Qt: DisplayPath makes the text
// for a dialog, and PathFromDisplay finds the bytes again for the text that comes back. Load
// progress does not block: the loader keeps calling Update, which draws, lets events in and
// reports a cancel.
bool TQtDialogs::Confirm(const std::string& question) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(),
                    QString::fromStdString(question), QMessageBox::Ok | QMessageBox::Cancel,
                    parent_);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

namespace {

// Both save questions share this box; `all` changes only its object name and the caption of Save.
TSaveChangesAnswer AskWithBox(QWidget* parent, const std::string& question, bool all) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
                    QString::fromStdString(question),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setObjectName(all ? QStringLiteral("SaveAllChangesQuestion")
                          : QStringLiteral("SaveChangesQuestion"));
    if (all) box.button(QMessageBox::Save)->setText(QStringLiteral("Save All"));
    box.setInformativeText(QStringLiteral("Your changes will be lost if you don't save them."));
    // A new caption leaves the button's standard value alone, so the switch below still tells the
    // buttons apart.
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Don't Save"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return TSaveChangesAnswer::Save;
    case QMessageBox::Discard:
        return TSaveChangesAnswer::DontSave;
    // Escape and closing the box count as the escape button, so both end here.
    default:
        return TSaveChangesAnswer::Cancel;
    }
}

} // namespace

TSaveChangesAnswer TQtDialogs::AskSaveChanges(const std::string& question) {
    return AskWithBox(parent_, question, false);
}

TSaveChangesAnswer TQtDialogs::AskSaveAllChanges(const std::string& question) {
    return AskWithBox(parent_, question, true);
}

namespace {

bool Exists(const std::string& path) {
    struct stat status {};
    // lstat looks at the name itself, so a link whose target is gone still exists here. A failure
    // for another reason, such as a folder that may not be searched, also reads as absent.
    return ::lstat(path.c_str(), &status) == 0;
}

// The entry of `dir` whose displayed name is `name`, when exactly one has it.
std::optional<std::string> EntryShownAs(const std::string& dir, const QString& name) {
    DIR* stream = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!stream) return std::nullopt;
    std::optional<std::string> found;
    int matches = 0;
    while (const dirent* entry = ::readdir(stream)) {
        // Names that differ only in their invalid bytes can show as the same text, so the scan
        // goes on after a match: with two, neither can be preferred.
        if (QFile::decodeName(entry->d_name) == name) {
            found = entry->d_name;
            ++matches;
        }
    }
    ::closedir(stream);
    if (matches != 1) return std::nullopt;
    return found;
}

} // namespace

std::string PathFromDisplay(const QString& path) {
    const std::string encoded = QFile::encodeName(path).toStdString();
    // A new file chosen for saving does not exist either, so it takes the walk below: its folders
    // get their real bytes back and its own name stays as encoded.
    if (encoded.empty() || Exists(encoded)) return encoded;
    // Rebuild component by component; a name that cannot be matched is kept as encoded.
    const QStringList parts = path.split(QLatin1Char('/'));
    std::string out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '/';
        const std::string part = QFile::encodeName(parts[i]).toStdString();
        // An empty part comes from a leading or doubled slash and adds nothing. For "/tmp/X/b",
        // where X shows an undecodable name, `out` grows from "" to "/tmp", then takes X's real
        // bytes from the listing of "/tmp/", so "b" is looked up in the right folder.
        if (part.empty() || Exists(out + part)) {
            out += part;
            continue;
        }
        const std::string dir = out.empty() ? std::string(".") : out;
        out += EntryShownAs(dir, parts[i]).value_or(part);
    }
    return out;
}

QString DisplayPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::optional<std::string> TQtDialogs::OpenFileName() {
    const QString path = QFileDialog::getOpenFileName(parent_);
    if (path.isEmpty()) return std::nullopt;
    return PathFromDisplay(path);
}

std::optional<std::string> TQtDialogs::SaveFileName() {
    return SaveFileNameFor({});
}

std::optional<std::string> TQtDialogs::SaveFileNameFor(const std::string& currentFile) {
    // The dialog asks before it hands back a file that exists.
    const QString path = QFileDialog::getSaveFileName(parent_, {}, DisplayPath(currentFile));
    if (path.isEmpty()) return std::nullopt;
    return PathFromDisplay(path);
}

void TQtDialogs::ShowError(const std::string& message) {
    QMessageBox::critical(parent_, QApplication::applicationName(),
                          QString::fromStdString(message));
}

namespace {

// The dialog is made by the first Update that comes late enough, so a quick load shows nothing. Qt
// may delete the dialog with its parent; the QPointer then turns null, and the destructor's delete
// does nothing.
class TQtLoadProgress final : public TLoadProgress {
public:
    TQtLoadProgress(QWidget* parent, QString label) : parent_(parent), label_(std::move(label)) {
        clock_.start();
    }
    ~TQtLoadProgress() override { delete dialog_; }

    bool Update(std::int64_t done, std::int64_t total) override {
        constexpr int kSteps = 1000;
        constexpr qint64 kShowAfterMs = 500;
        if (!dialog_) {
            if (clock_.elapsed() < kShowAfterMs) return true;
            dialog_ = new QProgressDialog(label_, QStringLiteral("Cancel"), 0, kSteps, parent_);
            dialog_->setObjectName(QStringLiteral("LoadProgress"));
            dialog_->setWindowModality(Qt::WindowModal);
            // The wait has already been done by clock_, so Qt's own delay is switched off.
            dialog_->setMinimumDuration(0);
            // Otherwise reaching kSteps would reset and hide the dialog while Update may still be
            // called.
            dialog_->setAutoClose(false);
            dialog_->setAutoReset(false);
            dialog_->show();
        }
        // Scaling to kSteps keeps 64-bit counts within the bar's int range: 1500 of 6000 gives
        // 250. A count past the total stops at 1000, and a total of 0 shows 0.
        const double part = total > 0 ? double(std::min(done, total)) / double(total) : 0.0;
        dialog_->setValue(int(part * kSteps));
        QCoreApplication::processEvents();
        // Handling events may have destroyed the dialog, so it is tested again; a vanished dialog
        // counts as a cancel.
        return dialog_ && !dialog_->wasCanceled();
    }

private:
    QWidget* parent_;
    QString label_;
    QElapsedTimer clock_;
    QPointer<QProgressDialog> dialog_;
};

} // namespace

std::unique_ptr<TLoadProgress> TQtDialogs::StartLoadProgress(const std::string& fileName) {
    return std::make_unique<TQtLoadProgress>(
        parent_, QStringLiteral("Loading %1").arg(DisplayPath(fileName)));
}

} // namespace quillet
