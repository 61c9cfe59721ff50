// View > Documents: a small window listing the open documents; typing filters them by name and
// Enter switches to the chosen one.
#pragma once

#include <QDialog>

#include <functional>
#include <vector>

class QLineEdit;
class QListWidget;

namespace quillet {

class TDocumentList final : public QDialog {
    Q_OBJECT

public:
    struct TEntry {
        QString name;   // what the filter matches: the file's name, or "Untitled"
        QString detail; // its folder, shown beside the name
        bool unsaved = false;
    };

    // `chosen` gets the index (in the list given to Show) of the document the user picked.
    TDocumentList(QWidget* parent, std::function<void(int index)> chosen);

    // Shows `entries` with `current` selected and an empty filter, and takes the keyboard.
    void Show(std::vector<TEntry> entries, int current);
    // The entries the filter leaves, as indexes into the list given to Show, in its order.
    [[nodiscard]] std::vector<int> Shown() const;

    QLineEdit* Filter = nullptr;
    QListWidget* List = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape: the window below gets the keyboard back.
    void reject() override;

private:
    void ApplyFilter();
    void Choose();

    std::function<void(int)> chosen_;
    std::vector<TEntry> entries_;
};

} // namespace quillet
