// The keyboard shortcuts window, built from the editor's key table and the menu bar as they are.
#include "app/shortcuts_window.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

#include "editor/SynEditKeyCmds.h"

namespace quillet {
namespace {

// The menu entries' shortcuts by their portable text, with "Menu › Entry" for each.
std::map<QString, QString> MenuShortcuts(const QMenuBar& menus) {
    std::map<QString, QString> out;
    for (QAction* top : menus.actions()) {
        // Top-level actions without a menu have no entries to list. Submenus are not descended
        // into.
        if (!top->menu()) continue;
        for (QAction* entry : top->menu()->actions()) {
            if (entry->isSeparator() || entry->shortcut().isEmpty()) continue;
            // Shortcuts limited to the open menu do not hide the editor's keys.
            if (entry->shortcutContext() == Qt::WidgetShortcut) continue;
            // Lower-case text is the lookup key, so "Ctrl+Y" is stored as "ctrl+y"; if two entries
            // share a key, the later one replaces the earlier.
            for (const QKeySequence& key : entry->shortcuts())
                out[key.toString(QKeySequence::PortableText).toLower()] =
                    top->text().remove(QLatin1Char('&')) + QStringLiteral(" \u203A ") +
                    entry->text().remove(QLatin1Char('&'));
        }
    }
    return out;
}

QTreeWidgetItem* Group(QTreeWidget* table, const QString& title) {
    auto* item = new QTreeWidgetItem(table, QStringList{title});
    QFont bold = item->font(0);
    bold.setBold(true);
    item->setFont(0, bold);
    // Spanning and expanding act through the tree view, so they come after the constructor has put
    // the item into the table.
    item->setFirstColumnSpanned(true);
    item->setExpanded(true);
    return item;
}

} // namespace

QString ReadableCommandName(const QString& commandName) {
    QString name = commandName;
    // The prefix is dropped in any letter case; a name without it is used whole.
    if (name.startsWith(QLatin1String("ec"), Qt::CaseInsensitive)) name = name.mid(2);
    QStringList words;
    QString word;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // A word starts at a capital after a non-capital, at the last capital of a run when a
        // small letter follows, and wherever digits and non-digits meet. "GotoXY" splits into
        // "Goto" and "XY", "XYMove" into "XY" and "Move", "Marker0" into "Marker" and "0".
        const bool startsWord =
            !word.isEmpty() && ((c.isUpper() && (!word.back().isUpper() ||
                                                 (i + 1 < name.size() && name[i + 1].isLower()))) ||
                                (c.isDigit() != word.back().isDigit()));
        if (startsWord) {
            words << word;
            word.clear();
        }
        word += c;
    }
    if (!word.isEmpty()) words << word;
    // Looked up with the capitals the split left, before lower-casing, so "GotoXY" becomes "Go to
    // position".
    static const std::map<QString, QString> spelled = {
        {QStringLiteral("Sel"), QStringLiteral("select")},
        {QStringLiteral("Col"), QStringLiteral("column")},
        {QStringLiteral("BOL"), QStringLiteral("to line start")},
        {QStringLiteral("EOL"), QStringLiteral("to line end")},
        {QStringLiteral("Goto"), QStringLiteral("go to")},
        {QStringLiteral("Un"), QStringLiteral("un")},
        {QStringLiteral("XY"), QStringLiteral("position")},
    };
    QStringList out;
    for (const QString& w : words) {
        const auto it = spelled.find(w);
        out << (it != spelled.end() ? it->second : w.toLower());
    }
    // "UnFold" splits into two words, which are joined again here.
    QString text =
        out.join(QLatin1Char(' ')).replace(QLatin1String("un fold"), QLatin1String("unfold"));
    // A name of just "ec" leaves no text, and indexing an empty string would be out of range.
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

TShortcutsWindow::TShortcutsWindow(const TSynEditKeyStrokes& keys, const QMenuBar& menus,
                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ShortcutsWindow"));
    setWindowTitle(QStringLiteral("Keyboard Shortcuts \u2014 Quillet"));
    auto* layout = new QVBoxLayout(this);
    Filter = new QLineEdit(this);
    Filter->setObjectName(QStringLiteral("ShortcutsFilter"));
    Filter->setPlaceholderText(QStringLiteral("type to filter, e.g. delete or ctrl+y"));
    Filter->setClearButtonEnabled(true);
    layout->addWidget(Filter);
    Table = new QTreeWidget(this);
    Table->setObjectName(QStringLiteral("ShortcutsTable"));
    Table->setColumnCount(3);
    Table->setHeaderLabels(
        {QStringLiteral("Action"), QStringLiteral("Keys"), QStringLiteral("Command")});
    // This hides the arrows of the top-level groups, which is why Group expands them itself.
    Table->setRootIsDecorated(false);
    Table->setAlternatingRowColors(true);
    Table->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(Table, 1);

    // Collected before the editor rows are built, because each of them is checked against these
    // keys.
    const std::map<QString, QString> menuKeys = MenuShortcuts(menus);

    // The editor's keys, one row per command in the order of the key table.
    QTreeWidgetItem* editor = Group(Table, QStringLiteral("In the text"));
    // Maps a command to its row, so a command with several keys gets a single row, placed where
    // its first key stands. The items belong to the tree, not to this map.
    std::map<TSynEditorCommand, QTreeWidgetItem*> rows;
    for (int i = 0; i < keys.Count(); ++i) {
        const TSynEditKeyStroke& key = keys.Items(i);
        QString text = QString::fromStdString(TSynEditKeyStroke::ShortCutToText(key.ShortCut()));
        // A second shortcut of 0 means a single key; otherwise both parts are shown, separated by
        // a space.
        if (key.ShortCut2() != 0)
            text += QLatin1Char(' ') +
                    QString::fromStdString(TSynEditKeyStroke::ShortCutToText(key.ShortCut2()));
        const std::optional<std::string> name = CommandValueToName(key.Command());
        // A command without a name is shown by its number, in the first column as well.
        const QString commandName =
            name ? QString::fromStdString(*name) : QString::number(key.Command());
        // A menu entry of the same key runs first; say so where it does something else.
        const auto taken = menuKeys.find(text.toLower());
        // Two-part keys are not checked. A menu entry whose text equals the readable command name
        // does the same thing and is not marked: "Edit › Undo" matches ecUndo, while "File › Open"
        // on that key would add "(taken by File › Open)".
        if (key.ShortCut2() == 0 && taken != menuKeys.end() &&
            !taken->second.endsWith(QStringLiteral(" \u203A ") + ReadableCommandName(commandName)))
            text += QStringLiteral(" (taken by %1)").arg(taken->second);
        // operator[] inserts a null pointer for a new command, and the reference lets the
        // assignment below store the new row in the map.
        QTreeWidgetItem*& row = rows[key.Command()];
        if (!row) {
            row =
                new QTreeWidgetItem(editor, {ReadableCommandName(commandName), text, commandName});
        } else {
            row->setText(1, row->text(1) + QStringLiteral(", ") + text);
        }
    }

    QTreeWidgetItem* mouse = Group(Table, QStringLiteral("With the mouse in the text"));
    const std::pair<const char*, const char*> chords[] = {
        {"Select a column (block)", "Alt+drag, Ctrl+Alt+drag (when the desktop takes Alt+drag)"},
        {"Extend the selection as a column", "Alt+Shift+click"},
        {"Extend the selection", "Shift+click"},
        {"Select the word, the line, the paragraph", "double, triple, quadruple click"},
        {"Paste the primary selection", "middle click"},
        {"Move the selection (copy with Ctrl)", "drag the selection"},
    };
    // These rows have no third column, so a filter can match only their first two.
    for (const auto& [what, how] : chords)
        new QTreeWidgetItem(mouse, {QString::fromUtf8(what), QString::fromUtf8(how)});

    QTreeWidgetItem* window = Group(Table, QStringLiteral("Menus"));
    for (QAction* top : menus.actions()) {
        if (!top->menu()) continue;
        for (QAction* entry : top->menu()->actions()) {
            // Unlike MenuShortcuts, this list keeps shortcuts limited to an open menu, since it
            // shows keys and does not look for clashes.
            if (entry->isSeparator() || entry->shortcut().isEmpty()) continue;
            // Every key of the entry: Next Document has Ctrl+Tab and Alt+PgDown.
            QStringList keys;
            // Native text follows the platform's way of writing keys and is for reading only;
            // comparisons use the portable form.
            for (const QKeySequence& key : entry->shortcuts())
                keys << key.toString(QKeySequence::NativeText);
            new QTreeWidgetItem(window,
                                {top->text().remove(QLatin1Char('&')) + QStringLiteral(" \u203A ") +
                                     entry->text().remove(QLatin1Char('&')),
                                 keys.join(QStringLiteral(", "))});
        }
    }

    Table->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Table->header()->setStretchLastSection(true);
    // Connected once the table is filled; the filter starts empty, so every row is visible at
    // first.
    connect(Filter, &QLineEdit::textChanged, this, &TShortcutsWindow::ApplyFilter);
    resize(900, 600);
}

// Only rows are hidden; a group title stays even when nothing under it matches.
void TShortcutsWindow::ApplyFilter(const QString& text) {
    for (int g = 0; g < Table->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = Table->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem* row = group->child(i);
            // The text is matched as one piece, without splitting at spaces: "ctrl+y" finds a row
            // by its keys and "delete" by its action or command name. The "(taken by …)" note is
            // part of the keys column and is searched as well.
            const bool shown = text.isEmpty() || row->text(0).contains(text, Qt::CaseInsensitive) ||
                               row->text(1).contains(text, Qt::CaseInsensitive) ||
                               row->text(2).contains(text, Qt::CaseInsensitive);
            row->setHidden(!shown);
        }
    }
}

} // namespace quillet
