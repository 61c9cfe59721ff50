// Builds the Preferences window and keeps it and the settings file in step.
#include "app/preferences_window.h"
#include "app/find_in_files.h"
#include "app/lsp_servers_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/color_schemes.h"
#include "app/settings.h"

namespace quillet {
namespace {

// Fixed-pitch families first, since a programmer's text is laid out in columns; then the rest.
void FillFontFamilies(QComboBox& box) {
    // Each family lands in exactly one list, and both keep the order Qt gives.
    QStringList fixed, others;
    for (const QString& family : QFontDatabase::families())
        (QFontDatabase::isFixedPitch(family) ? fixed : others) << family;
    box.addItems(fixed);
    // The separator is an entry of its own and shifts the indexes after it, so Load finds a family
    // by its text, not by position.
    if (!fixed.isEmpty() && !others.isEmpty()) box.insertSeparator(box.count());
    box.addItems(others);
}

// The object name lets a box be found with findChild; it is read as Latin-1.
QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// setValue clamps to this range, so a stored number outside it would show as the nearest limit,
// and the next Store would write that limit back.
QSpinBox* SpinBox(QWidget* parent, const char* name, int min, int max) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(min, max);
    return box;
}

} // namespace

// Builds the rows, fills them from the store and only then connects the change signals. There is
// no OK or Cancel: every change in a connected control is stored at once.
TPreferencesWindow::TPreferencesWindow(TSettingsStore& store, QWidget* parent)
    : QDialog(parent), store_(store) {
    using namespace settings_keys;
    setObjectName(QStringLiteral("PreferencesWindow"));
    setWindowTitle(QStringLiteral("Preferences"));
    // Other windows stay usable, so the effect of a change can be watched while this one is open.
    setModal(false);

    auto* outer = new QVBoxLayout(this);
    form_ = new QFormLayout;
    outer->addLayout(form_);

    FontFamily = new QComboBox(this);
    FontFamily->setObjectName(QStringLiteral("FontFamily"));
    // Only listed families can be chosen, so no half-typed name reaches Store through
    // currentTextChanged.
    FontFamily->setEditable(false);
    FillFontFamilies(*FontFamily);
    FontSize = SpinBox(this, "FontSize", kFontSize.min, kFontSize.max);
    FontSize->setSuffix(QStringLiteral(" px"));
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(FontFamily, 1);
    fontRow->addWidget(FontSize);
    form_->addRow(QStringLiteral("Font:"), fontRow);

    TabWidth = SpinBox(this, "TabWidth", kTabWidth.min, kTabWidth.max);
    form_->addRow(QStringLiteral("Tab width:"), TabWidth);
    InsertSpaces = CheckBox(this, "InsertSpaces", QStringLiteral("Insert spaces for Tab"));
    TabIndent = CheckBox(this, "TabIndent",
                         QStringLiteral("Tab and Shift+Tab indent a multi-line selection"));
    SmartTabs =
        CheckBox(this, "SmartTabs", QStringLiteral("Tab aligns to the words of the line above"));
    SmartHome = CheckBox(this, "SmartHome",
                         QStringLiteral("Smart Home: first to the line's text, then to its start"));
    AutoIndent = CheckBox(this, "AutoIndent", QStringLiteral("Auto-indent new lines"));
    // The empty label puts the check box in the field column, in line with the controls that have
    // one.
    form_->addRow(QString(), InsertSpaces);
    form_->addRow(QString(), TabIndent);
    form_->addRow(QString(), SmartTabs);
    form_->addRow(QString(), SmartHome);
    form_->addRow(QString(), AutoIndent);
    AutoClose =
        CheckBox(this, "AutoClose", QStringLiteral("Close brackets and quotes while typing"));
    SmartIndent = CheckBox(this, "SmartIndent",
                           QStringLiteral("Smart indent: indent after a line that opens a block"));
    form_->addRow(QString(), AutoClose);
    form_->addRow(QString(), SmartIndent);

    ShowWhitespace = CheckBox(this, "ShowWhitespace", QStringLiteral("Show blanks and tabs"));
    HighlightCurrentLine =
        CheckBox(this, "HighlightCurrentLine", QStringLiteral("Highlight the current line"));
    LineNumbers = CheckBox(this, "LineNumbers", QStringLiteral("Show line numbers"));
    RightMargin = CheckBox(this, "RightMargin", QStringLiteral("Show the right margin at column"));
    RightMarginColumn =
        SpinBox(this, "RightMarginColumn", kRightMarginColumn.min, kRightMarginColumn.max);
    auto* marginRow = new QHBoxLayout;
    marginRow->addWidget(RightMargin);
    marginRow->addWidget(RightMarginColumn);
    marginRow->addStretch(1);
    form_->addRow(QString(), ShowWhitespace);
    form_->addRow(QString(), HighlightCurrentLine);
    form_->addRow(QString(), marginRow);
    form_->addRow(QString(), LineNumbers);
    RestoreSession = CheckBox(this, "RestoreSession",
                              QStringLiteral("Reopen the documents of the last session at start"));
    form_->addRow(QString(), RestoreSession);
    WordWrap = CheckBox(this, "WordWrap", QStringLiteral("Wrap long lines in new documents"));
    WrapAtRightMargin =
        CheckBox(this, "WrapAtRightMargin", QStringLiteral("Wrap at the right margin column"));
    WrapIndent =
        CheckBox(this, "WrapIndent", QStringLiteral("Indent wrapped rows like their line"));
    form_->addRow(QString(), WordWrap);
    form_->addRow(QString(), WrapAtRightMargin);
    form_->addRow(QString(), WrapIndent);

    // The colour scheme's row: its chooser goes into this widget's layout.
    colourSchemeRow_ = new QWidget(this);
    colourSchemeRow_->setObjectName(QStringLiteral("ColourSchemeRow"));
    auto* schemeLayout = new QHBoxLayout(colourSchemeRow_);
    schemeLayout->setContentsMargins(0, 0, 0, 0);
    // The chooser is given the store itself; neither Load nor Store of this window touches it.
    ColourScheme = MakeColorSchemeChooser(store_, colourSchemeRow_);
    schemeLayout->addWidget(ColourScheme);
    schemeLayout->addStretch(1);
    form_->addRow(QStringLiteral("Colour scheme:"), colourSchemeRow_);
    // Find in Files lists larger files as skipped.
    FindSizeLimit =
        SpinBox(this, "FindSizeLimit", kFindInFilesSizeLimit.min, kFindInFilesSizeLimit.max);
    FindSizeLimit->setSuffix(QStringLiteral(" MB"));
    form_->addRow(QStringLiteral("Find in Files skips files over:"), FindSizeLimit);

    // Servers start with the next document that needs one; those running keep their table.
    auto* servers = new QGroupBox(QStringLiteral("Language servers"), this);
    auto* serversLayout = new QVBoxLayout(servers);
    // This editor too stands outside Load and Store; it is refreshed only in ShowInFront.
    LanguageServers = new TLspServersEditor(servers);
    serversLayout->addWidget(LanguageServers);
    outer->addWidget(servers);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role in Qt, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    outer->addWidget(buttons);

    // Must come before the connections below, or the first fill would already call Store.
    Load();
    connect(FontFamily, &QComboBox::currentTextChanged, this, &TPreferencesWindow::Store);
    // A new control needs an entry here as well as a line in both Load and Store. Missing here,
    // its change would be written only when some other control changes.
    for (QSpinBox* box : {FontSize, TabWidth, RightMarginColumn, FindSizeLimit})
        connect(box, &QSpinBox::valueChanged, this, &TPreferencesWindow::Store);
    for (QCheckBox* box : {InsertSpaces, TabIndent, SmartTabs, SmartHome, AutoIndent, AutoClose,
                           SmartIndent, ShowWhitespace, HighlightCurrentLine, RightMargin,
                           LineNumbers, RestoreSession, WordWrap, WrapAtRightMargin, WrapIndent})
        connect(box, &QCheckBox::toggled, this, &TPreferencesWindow::Store);
    // Brings in changes made elsewhere. Values that are already shown cause no further signals,
    // since these Qt setters report only real changes.
    connect(&store_, &TSettingsStore::PreferencesChanged, this, &TPreferencesWindow::Load);
}

// Also serves a window that is already open: it is refreshed and brought to the front.
void TPreferencesWindow::ShowInFront() {
    Load();
    LanguageServers->Load();
    show();
    raise();
    activateWindow();
}

void TPreferencesWindow::Load() {
    // The setters below emit the signals that call Store. Without this flag the first changed
    // control would make Store read the others, still holding old values, and write those over the
    // new settings.
    if (loading_) return;
    loading_ = true;
    const TPreferences p = store_.Preferences();
    // A family missing from the list is inserted at the top and stays there, so the next Load
    // finds it and adds no second entry.
    int family = FontFamily->findText(p.fontFamily);
    if (family < 0) {
        // A family this machine lacks stays chosen; the font machinery stands in for it.
        FontFamily->insertItem(0, p.fontFamily);
        family = 0;
    }
    FontFamily->setCurrentIndex(family);
    FontSize->setValue(p.fontSize);
    TabWidth->setValue(p.tabWidth);
    InsertSpaces->setChecked(p.insertSpaces);
    TabIndent->setChecked(p.tabIndent);
    SmartTabs->setChecked(p.smartTabs);
    SmartHome->setChecked(p.smartHome);
    AutoIndent->setChecked(p.autoIndent);
    AutoClose->setChecked(p.autoClose);
    SmartIndent->setChecked(p.smartIndent);
    ShowWhitespace->setChecked(p.showWhitespace);
    HighlightCurrentLine->setChecked(p.highlightCurrentLine);
    RightMargin->setChecked(p.rightMargin);
    RightMarginColumn->setValue(p.rightMarginColumn);
    // The column can be edited only while the margin is shown; the number itself is kept when it
    // is switched off.
    RightMarginColumn->setEnabled(p.rightMargin);
    LineNumbers->setChecked(p.lineNumbers);
    // This limit is not part of TPreferences and is read under its own key, just as Store writes
    // it.
    FindSizeLimit->setValue(store_.Get(kFindInFilesSizeLimit));
    RestoreSession->setChecked(p.restoreSession);
    WordWrap->setChecked(p.wordWrap);
    WrapAtRightMargin->setChecked(p.wrapAtRightMargin);
    WrapIndent->setChecked(p.wrapIndent);
    loading_ = false;
}

void TPreferencesWindow::Store() {
    if (loading_) return;
    // Starts from the stored preferences and overwrites only what this window shows, so any other
    // field keeps its value.
    TPreferences p = store_.Preferences();
    // With nothing chosen in the box the text is empty, and the stored family is kept.
    if (!FontFamily->currentText().isEmpty()) p.fontFamily = FontFamily->currentText();
    p.fontSize = FontSize->value();
    p.tabWidth = TabWidth->value();
    p.insertSpaces = InsertSpaces->isChecked();
    p.tabIndent = TabIndent->isChecked();
    p.smartTabs = SmartTabs->isChecked();
    p.smartHome = SmartHome->isChecked();
    p.autoIndent = AutoIndent->isChecked();
    p.autoClose = AutoClose->isChecked();
    p.smartIndent = SmartIndent->isChecked();
    p.showWhitespace = ShowWhitespace->isChecked();
    p.highlightCurrentLine = HighlightCurrentLine->isChecked();
    p.rightMargin = RightMargin->isChecked();
    p.rightMarginColumn = RightMarginColumn->value();
    p.lineNumbers = LineNumbers->isChecked();
    p.restoreSession = RestoreSession->isChecked();
    p.wordWrap = WordWrap->isChecked();
    p.wrapAtRightMargin = WrapAtRightMargin->isChecked();
    p.wrapIndent = WrapIndent->isChecked();
    // Follows the check box at once, without relying on the store's signal to run Load.
    RightMarginColumn->setEnabled(p.rightMargin);
    // Written only when changed, and before SetPreferences: a Load set off by that call would
    // otherwise put the old limit back into the box. A Load set off by this Set loses nothing
    // either, as p already holds the other controls' values.
    if (FindSizeLimit->value() != store_.Get(kFindInFilesSizeLimit))
        store_.Set(kFindInFilesSizeLimit, FindSizeLimit->value());
    store_.SetPreferences(p);
}

} // namespace quillet
