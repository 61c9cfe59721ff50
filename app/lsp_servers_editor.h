// The language-server table as the user edits it in the Preferences window: one row a server
// (command, arguments, languages, root markers), with Add, Remove and Reset to defaults; each
// change is stored at once.
#pragma once

#include <QWidget>

class QPushButton;
class QTableWidget;

namespace quillet {

class TLspServersEditor final : public QWidget {
    Q_OBJECT
public:
    explicit TLspServersEditor(QWidget* parent = nullptr);

    // Shows the stored table again.
    void Load();

    QTableWidget* Table = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* RemoveButton = nullptr;
    QPushButton* ResetButton = nullptr;

private:
    void Store();

    bool loading_ = false;
};

} // namespace quillet
