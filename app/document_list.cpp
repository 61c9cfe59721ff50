// The list of open documents to filter and switch to.
#include "app/document_list.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace quillet {

// Lists the open documents, hides the rows that do not match the typed filter and hands the picked
// one to the callback. Rows are hidden but never removed or reordered by the filter, so a row
// number is also the index into entries_ and into the list given to Show. Show refills the rows
// and entries_ together, and the same window can be shown again after it hides.
TDocumentList::TDocumentList(QWidget* parent, std::function<void(int index)> chosen)
    : QDialog(parent), chosen_(std::move(chosen)) {
    setObjectName(QStringLiteral("DocumentList"));
    setWindowTitle(QStringLiteral("Documents"));
    auto* layout = new QVBoxLayout(this);
    Filter = new QLineEdit(this);
    Filter->setObjectName(QStringLiteral("DocumentFilter"));
    Filter->setPlaceholderText(QStringLiteral("type part of a file name"));
    Filter->setClearButtonEnabled(true);
    List = new QListWidget(this);
    List->setObjectName(QStringLiteral("DocumentEntries"));
    List->setUniformItemSizes(true);
    layout->addWidget(Filter);
    layout->addWidget(List, 1);
    resize(520, 360);
    connect(Filter, &QLineEdit::textChanged, this, &TDocumentList::ApplyFilter);
    connect(Filter, &QLineEdit::returnPressed, this, &TDocumentList::Choose);
    connect(List, &QListWidget::itemActivated, this, &TDocumentList::Choose);
    // Up, Down and the page keys move through the list while the filter has the keyboard.
    Filter->installEventFilter(this);
}

void TDocumentList::Show(std::vector<TEntry> entries, int current) {
    entries_ = std::move(entries);
    // entries_ is already new while List still holds the old rows. A textChanged here would run
    // ApplyFilter over both, and with five old rows and two new entries it would index past the
    // end.
    Filter->blockSignals(true);
    Filter->clear();
    Filter->blockSignals(false);
    List->clear();
    for (const TEntry& entry : entries_) {
        QString text = (entry.unsaved ? QStringLiteral("\u2022 ") : QString()) + entry.name;
        if (!entry.detail.isEmpty()) text += QStringLiteral("    ") + entry.detail;
        // Passing List as the parent appends the row and gives the list ownership of it.
        auto* item = new QListWidgetItem(text, List);
        item->setToolTip(entry.detail);
    }
    // This selects the first row, which stays selected when `current` is out of range.
    ApplyFilter();
    if (current >= 0 && current < List->count()) List->setCurrentRow(current);
    show();
    raise();
    activateWindow();
    Filter->setFocus(Qt::OtherFocusReason);
}

std::vector<int> TDocumentList::Shown() const {
    std::vector<int> shown;
    for (int row = 0; row < List->count(); ++row)
        if (!List->item(row)->isHidden()) shown.push_back(row);
    return shown;
}

void TDocumentList::ApplyFilter() {
    const QString filter = Filter->text().trimmed();
    int first = -1;
    for (int row = 0; row < List->count(); ++row) {
        const bool shown = filter.isEmpty() ||
                           entries_[std::size_t(row)].name.contains(filter, Qt::CaseInsensitive);
        List->item(row)->setHidden(!shown);
        if (shown && first < 0) first = row;
    }
    QListWidgetItem* current = List->currentItem();
    // The selection stays while its row is visible, else it moves to the first match. With
    // main.cpp, util.cpp and main.h and util.cpp selected, "cpp" keeps row 1 and "main" moves to
    // row 0.
    if ((!current || current->isHidden()) && first >= 0) List->setCurrentRow(first);
}

void TDocumentList::Choose() {
    QListWidgetItem* item = List->currentItem();
    // When nothing matches, the current row can be a hidden one; Enter then does nothing.
    if (!item || item->isHidden()) return;
    const int index = List->row(item);
    // The list hides and the window is activated before the callback runs, so the callback can
    // place the focus there.
    hide();
    if (QWidget* window = parentWidget()) window->activateWindow();
    if (chosen_) chosen_(index);
}

void TDocumentList::reject() {
    QDialog::reject();
    if (QWidget* window = parentWidget()) window->activateWindow();
}

bool TDocumentList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Filter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
            key == Qt::Key_PageDown) {
            // The list gets the key without taking the focus, so typing goes on in the filter.
            // Returning true keeps the filter from handling the same key.
            QCoreApplication::sendEvent(List, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quillet
