// Edit > Preferences: the window where the user sets the editor's preferences; each change is
// stored and applied at once.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QSpinBox;

namespace quillet {

class TLspServersEditor;
class TSettingsStore;

class TPreferencesWindow final : public QDialog {
    Q_OBJECT

public:
    explicit TPreferencesWindow(TSettingsStore& store, QWidget* parent = nullptr);

    // Shows the stored values again (another window may have changed them) and raises the window.
    void ShowInFront();

    // The rows, in order; the colour scheme row is the place where the choice of scheme goes.
    [[nodiscard]] QFormLayout* Form() const { return form_; }
    [[nodiscard]] QWidget* ColourSchemeRow() const { return colourSchemeRow_; }

    QComboBox* FontFamily = nullptr;
    QSpinBox* FontSize = nullptr;
    QSpinBox* TabWidth = nullptr;
    QCheckBox* InsertSpaces = nullptr;
    QCheckBox* TabIndent = nullptr;
    QCheckBox* SmartHome = nullptr;
    QCheckBox* SmartTabs = nullptr;
    QCheckBox* AutoIndent = nullptr;
    QCheckBox* AutoClose = nullptr;
    QCheckBox* SmartIndent = nullptr;
    QCheckBox* ShowWhitespace = nullptr;
    QCheckBox* HighlightCurrentLine = nullptr;
    QCheckBox* RightMargin = nullptr;
    QSpinBox* RightMarginColumn = nullptr;
    QCheckBox* LineNumbers = nullptr;
    QSpinBox* FindSizeLimit = nullptr; // Find in Files' size limit
    QCheckBox* RestoreSession = nullptr;
    QCheckBox* WordWrap = nullptr;
    QCheckBox* WrapAtRightMargin = nullptr;
    QCheckBox* WrapIndent = nullptr;
    QComboBox* ColourScheme = nullptr; // app/color_schemes.cpp keeps it and the settings in step
    TLspServersEditor* LanguageServers = nullptr;

private:
    void Load();
    void Store();

    TSettingsStore& store_;
    QFormLayout* form_ = nullptr;
    QWidget* colourSchemeRow_ = nullptr;
    bool loading_ = false;
};

} // namespace quillet
