// Editing the language-server table: lists are shown as words (arguments quoted where they
// hold blanks) and read back the same way; only complete rows are stored.
#include "app/lsp_servers_editor.h"

#include "app/lsp_servers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quillet {

namespace {

// Shows the stored server table as one row of text cells a server and rebuilds the whole table
// from those cells after each change. Load() fills the cells through Quoted() and Words(); Store()
// reads them back through Split(), so the two directions must agree on quoting and separators.
// While loading_ is set, Store() does nothing, which keeps cells filled by code from being taken
// for the user's edits. The last enumerator is the number of columns, so a new column goes before
// it.
enum Column { kCommand, kArguments, kLanguages, kRootMarkers, kColumns };

QString Quoted(const std::string& word) {
    QString w = QString::fromStdString(word);
    if (!w.isEmpty() && !w.contains(QLatin1Char(' ')) && !w.contains(QLatin1Char('"')) &&
        !w.contains(QLatin1Char('\t')))
        return w;
    // QProcess::splitCommand reads three quotes in a row as one literal quote, so a"b is shown as
    // "a"""b" and comes back as a"b.
    w.replace(QLatin1Char('"'), QStringLiteral("\"\"\""));
    return QLatin1Char('"') + w + QLatin1Char('"');
}

QString Words(const std::vector<std::string>& words, bool quote) {
    QStringList out;
    for (const std::string& w : words)
        out << (quote ? Quoted(w) : QString::fromStdString(w));
    return out.join(QLatin1Char(' '));
}

// Arguments follow command-line quoting. The other lists break at blanks and commas alike, so "js,
// ts" gives js and ts, and a blank cell gives an empty list.
std::vector<std::string> Split(const QString& text, bool quoted) {
    const QStringList words =
        quoted ? QProcess::splitCommand(text)
               : text.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    std::vector<std::string> out;
    for (const QString& w : words)
        out.push_back(w.toStdString());
    return out;
}

} // namespace

TLspServersEditor::TLspServersEditor(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LanguageServers"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Table = new QTableWidget(0, kColumns, this);
    Table->setObjectName(QStringLiteral("LanguageServerTable"));
    Table->setHorizontalHeaderLabels({QStringLiteral("Command"), QStringLiteral("Arguments"),
                                      QStringLiteral("Languages"), QStringLiteral("Root markers")});
    Table->horizontalHeader()->setStretchLastSection(true);
    Table->verticalHeader()->setVisible(false);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setWordWrap(false);
    Table->setMinimumSize(560, 160);
    Table->setToolTip(QStringLiteral("Words are separated by blanks; quote an argument that holds "
                                     "one. A server starts with the next file of its languages."));
    layout->addWidget(Table);
    auto* buttons = new QHBoxLayout;
    AddButton = new QPushButton(QStringLiteral("Add"), this);
    RemoveButton = new QPushButton(QStringLiteral("Remove"), this);
    ResetButton = new QPushButton(QStringLiteral("Reset to defaults"), this);
    // Enter while a cell is edited ends the edit, never presses one of these.
    for (QPushButton* button : {AddButton, RemoveButton, ResetButton})
        button->setAutoDefault(false);
    buttons->addWidget(AddButton);
    buttons->addWidget(RemoveButton);
    buttons->addStretch(1);
    buttons->addWidget(ResetButton);
    layout->addLayout(buttons);

    Load();
    connect(Table, &QTableWidget::itemChanged, this, [this] { Store(); });
    connect(AddButton, &QPushButton::clicked, this, [this] {
        // Setting items raises itemChanged just as typing does; the flag keeps the half-built row
        // from causing a store for each cell.
        loading_ = true;
        const int row = Table->rowCount();
        Table->insertRow(row);
        for (int c = 0; c < kColumns; ++c)
            Table->setItem(row, c, new QTableWidgetItem);
        loading_ = false;
        Table->setCurrentCell(row, kCommand);
        Table->editItem(Table->item(row, kCommand));
    });
    connect(RemoveButton, &QPushButton::clicked, this, [this] {
        const int row = Table->currentRow();
        if (row < 0) return;
        Table->removeRow(row);
        // Removing a row raises no itemChanged, so the store is asked for here.
        Store();
    });
    connect(ResetButton, &QPushButton::clicked, this, [this] {
        // Clears the setting instead of saving a copy of the defaults; Load() then shows what the
        // cleared setting falls back to.
        StoreLspServerTable(std::nullopt);
        Load();
    });
}

void TLspServersEditor::Load() {
    loading_ = true;
    // Reads the preference alone: showing a table from the environment here would let the next
    // edit save it as the user's own.
    const std::vector<TLspServerConfig> table = StoredLspServerTable();
    // Rows still being filled in vanish here, because Store() never saved them.
    Table->setRowCount(0);
    for (const TLspServerConfig& c : table) {
        const int row = Table->rowCount();
        Table->insertRow(row);
        Table->setItem(row, kCommand, new QTableWidgetItem(QString::fromStdString(c.command)));
        Table->setItem(row, kArguments, new QTableWidgetItem(Words(c.arguments, true)));
        Table->setItem(row, kLanguages, new QTableWidgetItem(Words(c.languages, false)));
        Table->setItem(row, kRootMarkers, new QTableWidgetItem(Words(c.rootMarkers, false)));
    }
    Table->resizeColumnsToContents();
    loading_ = false;
}

// Writes every complete row, not just the edited one. The first edit of the defaults therefore
// stores them all as the user's table, and they stay so until a reset.
void TLspServersEditor::Store() {
    if (loading_) return;
    std::vector<TLspServerConfig> table;
    const auto text = [this](int row, int column) {
        // A cell may have no item at all; it then reads as empty text.
        const QTableWidgetItem* item = Table->item(row, column);
        return item ? item->text() : QString();
    };
    // Rows are kept from top to bottom, which matters because the first row naming a language
    // serves it.
    for (int row = 0; row < Table->rowCount(); ++row) {
        TLspServerConfig c;
        c.command = text(row, kCommand).trimmed().toStdString();
        c.arguments = Split(text(row, kArguments), true);
        c.languages = Split(text(row, kLanguages), false);
        c.rootMarkers = Split(text(row, kRootMarkers), false);
        // A row being filled in waits until it names a program and a language.
        if (c.command.empty() || c.languages.empty()) continue;
        table.push_back(std::move(c));
    }
    // With no complete row left this stores an empty table, which means no servers rather than the
    // defaults.
    StoreLspServerTable(table);
}

} // namespace quillet
