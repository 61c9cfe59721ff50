// Encoding, byte order mark and line-ending fields of the status bar, with their menus.
#include "app/file_format_ui.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>

#include "text/SynEditEncoding.h"
#include "text/SynEditLines.h"

namespace quillet {

namespace {

// Builds three status bar buttons and the menus behind them, and keeps their captions in step with
// the text. The constructor fills the menus once; each action captures its encoding or line ending
// and passes it to the matching function in commands_, if that is set. Nothing is converted or
// saved here. Show then refreshes the captions from the lines and the store, and uses
// countedLines_ to skip the costly look at the line endings.
QToolButton* Field(QWidget* parent, const char* name, const QString& tip) {
    auto* field = new QToolButton(parent);
    field->setObjectName(QLatin1String(name));
    field->setAutoRaise(true);
    // A click on a field leaves the keyboard focus where it was, so typing can go on in the text.
    field->setFocusPolicy(Qt::NoFocus);
    field->setToolTip(tip);
    field->setPopupMode(QToolButton::InstantPopup);
    field->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return field;
}

} // namespace

QString TFileFormatStatus::LineEndingName(TSynLineEnding ending) {
    switch (ending) {
    case TSynLineEnding::CrLf:
        return QStringLiteral("CR LF");
    case TSynLineEnding::Cr:
        return QStringLiteral("CR");
    default:
        return QStringLiteral("LF");
    }
}

QString TFileFormatStatus::EncodingText(const TSynEditLines& lines) {
    // Kept bytes come first: the encoding's name is then not shown, whatever FileEncoding returns.
    if (lines.BytesKept()) return QStringLiteral("Bytes as read");
    return QString::fromStdString(lines.FileEncoding());
}

QString TFileFormatStatus::LineEndingText(const TSynEditStringList& store) {
    // Filled in by the store with the number that differ from the dominant ending; one is enough
    // to give, for example, "CR LF (mixed)".
    int others = 0;
    const TSynLineEnding dominant = store.DominantLineEnding(&others);
    QString text = LineEndingName(dominant);
    if (others > 0) text += QStringLiteral(" (mixed)");
    return text;
}

TFileFormatStatus::TFileFormatStatus(QMainWindow& window, TCommands commands)
    : QObject(&window), commands_(std::move(commands)) {
    QStatusBar* bar = window.statusBar();
    EncodingField =
        Field(bar, "EncodingStatus", QStringLiteral("Encoding: reopen or save in another"));
    BomField = Field(bar, "BomStatus", QStringLiteral("Byte order mark"));
    LineEndingField =
        Field(bar, "LineEndingStatus", QStringLiteral("Line ending: convert the text"));

    reopenMenu_ = new QMenu(QStringLiteral("Reopen as\u2026"), &window);
    reopenMenu_->setObjectName(QStringLiteral("ReopenAsMenu"));
    saveAsMenu_ = new QMenu(QStringLiteral("Save as encoding\u2026"), &window);
    saveAsMenu_->setObjectName(QStringLiteral("SaveAsEncodingMenu"));
    for (const std::string_view name : ChoosableEncodings()) {
        // The actions outlive this loop, so each one captures its own copy of the name.
        const std::string encoding(name);
        const QString caption = QString::fromStdString(encoding);
        connect(reopenMenu_->addAction(caption), &QAction::triggered, this, [this, encoding] {
            if (commands_.reopenAs) commands_.reopenAs(encoding);
        });
        connect(saveAsMenu_->addAction(caption), &QAction::triggered, this, [this, encoding] {
            if (commands_.saveAs) commands_.saveAs(encoding, false);
        });
        // An encoding without byte order mark bytes gets a single save entry. One that has them
        // gets two, which differ only in the flag passed to saveAs.
        if (!BomBytes(encoding).empty())
            connect(saveAsMenu_->addAction(caption + QStringLiteral(" with BOM")),
                    &QAction::triggered, this, [this, encoding] {
                        if (commands_.saveAs) commands_.saveAs(encoding, true);
                    });
    }
    // Both fields open this one menu. addMenu does not take ownership: the two submenus belong to
    // the window, which lets the window's own menus show them too.
    auto* encodingMenu = new QMenu(EncodingField);
    encodingMenu->addMenu(reopenMenu_);
    encodingMenu->addMenu(saveAsMenu_);
    EncodingField->setMenu(encodingMenu);
    BomField->setMenu(encodingMenu);

    endingMenu_ = new QMenu(QStringLiteral("Line Endings"), &window);
    endingMenu_->setObjectName(QStringLiteral("LineEndingMenu"));
    for (const TSynLineEnding ending :
         {TSynLineEnding::Lf, TSynLineEnding::CrLf, TSynLineEnding::Cr}) {
        QAction* action =
            endingMenu_->addAction(QStringLiteral("Convert to ") + LineEndingName(ending));
        connect(action, &QAction::triggered, this, [this, ending] {
            if (commands_.convert) commands_.convert(ending);
        });
    }
    LineEndingField->setMenu(endingMenu_);

    bar->addPermanentWidget(EncodingField);
    bar->addPermanentWidget(BomField);
    bar->addPermanentWidget(LineEndingField);
}

void TFileFormatStatus::Show(const TSynEditLines& lines, const TSynEditStringList& store,
                             bool endingsMayDiffer) {
    const QString encoding = EncodingText(lines);
    if (EncodingField->text() != encoding) EncodingField->setText(encoding);
    const QString bom = lines.FileHasBom() ? QStringLiteral("BOM") : QStringLiteral("no BOM");
    if (BomField->text() != bom) BomField->setText(bom);
    // The early return must stay below the encoding and mark updates, which are wanted on each
    // call. countedLines_ starts at -1, so the first call gets past this test. After a count at
    // 120 lines, a call with endingsMayDiffer false returns here until the count becomes, say,
    // 121.
    if (!endingsMayDiffer && store.Count() == countedLines_) return;
    countedLines_ = store.Count();
    const QString ending = LineEndingText(store);
    if (LineEndingField->text() != ending) LineEndingField->setText(ending);
}

} // namespace quillet
