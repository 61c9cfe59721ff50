// Colour schemes of the editor: "Classic" (the window's own colours), a light and a dark one that
// colour every language through the attribute roles of highlight/SynHighlighterRoles.h.
#pragma once

#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "app/settings.h"
#include "highlight/SynHighlighterRoles.h"
#include "platform/types.h"

class QComboBox;
class QPalette;
class QWidget;

namespace quillet {

class TQuillet;
class TSynEdit;
class TSynCustomHighlighter;
class TSynHighlighterAttributes;
class TSynSelectedColor;

enum class TColorSchemeId { Classic, Light, Dark };

namespace settings_keys {
// "classic", "light" or "dark"; empty or absent: follow the desktop.
inline const TSettingKey<QString> kColorScheme{"appearance/colorScheme", QString()};
} // namespace settings_keys

struct TSchemeRoleStyle {
    TColor foreground;
    TFontStyles style;
};

// Every colour a scheme gives; all are plain RGB values.
struct TColorScheme {
    TColorSchemeId id;
    TColor background;
    TColor foreground;
    std::array<TSchemeRoleStyle, kSynAttributeRoleCount> roles;
    TColor selectionBackground;
    TColor selectionForeground;
    TColor currentLine;
    TColor gutterBackground;
    TColor lineNumbers;
    TColor separatorLine;
    TColor changesModified;
    TColor changesSaved;
    TColor foldColumn;
    TColor rightMargin;
    TColor bracketBackground;
    TColor bracketFrame;
    TColor wordGroupFrame;
    TColor highlightAllBackground;
    TColor highlightAllForeground;
    TColor mouseLink;
    TColor foldedMarker;

    [[nodiscard]] const TSchemeRoleStyle& Role(TSynAttributeRole role) const {
        return roles[std::size_t(role)];
    }
};

// The schemes with a table of their own: Light and Dark. Classic has none: it is the colours the
// window had before any scheme.
[[nodiscard]] std::span<const TColorScheme> ColorSchemeTables();
[[nodiscard]] const TColorScheme* ColorSchemeTable(TColorSchemeId id);

// "Classic", "Light", "Dark".
[[nodiscard]] QString ColorSchemeCaption(TColorSchemeId id);
// The stored form: "classic", "light", "dark".
[[nodiscard]] QString ColorSchemeKey(TColorSchemeId id);
[[nodiscard]] std::optional<TColorSchemeId> ColorSchemeFromKey(const QString& key);

// WCAG 2 relative luminance (0 black .. 1 white) and contrast ratio (1 .. 21) of RGB colours.
[[nodiscard]] double RelativeLuminance(TColor color);
[[nodiscard]] double ContrastRatio(TColor a, TColor b);

[[nodiscard]] bool PaletteIsDark(const QPalette& palette);
// The user's choice; none means "follow the desktop". An unknown stored name counts as none.
[[nodiscard]] std::optional<TColorSchemeId> StoredColorScheme(const TSettingsStore& store);
// Stores the choice (none: follow the desktop) and tells every window.
void StoreColorScheme(TSettingsStore& store, std::optional<TColorSchemeId> scheme);
// The scheme in force: the choice, else Dark on a dark desktop, else Classic.
[[nodiscard]] TColorSchemeId EffectiveColorScheme(std::optional<TColorSchemeId> chosen,
                                                  bool desktopDark);

// Each attribute takes its role's colour and style, no background and no frame.
void ApplySchemeToHighlighter(TSynCustomHighlighter& highlighter, const TColorScheme& scheme);
// The control's text, selection, current line (when highlighted), right margin, gutter, markups
// and the folded-block marker.
void ApplySchemeToEditor(TSynEdit& editor, const TColorScheme& scheme, bool highlightCurrentLine);

// The colours of a control and its highlighters as they were when it was made, taken back by
// Classic: switching schemes back and forth leaves no trace.
class TColorSchemeKeeper {
public:
    TColorSchemeKeeper(TSynEdit& editor, std::vector<TSynCustomHighlighter*> highlighters);
    // Highlighters only: several controls share them, each with a keeper of its own.
    explicit TColorSchemeKeeper(std::vector<TSynCustomHighlighter*> highlighters);
    ~TColorSchemeKeeper();
    TColorSchemeKeeper(const TColorSchemeKeeper&) = delete;
    TColorSchemeKeeper& operator=(const TColorSchemeKeeper&) = delete;

    void Apply(TColorSchemeId scheme, bool highlightCurrentLine);
    [[nodiscard]] TColorSchemeId Current() const { return current_; }

private:
    struct TSaved;
    TSynEdit* editor_; // none for highlighters only
    std::vector<TSynCustomHighlighter*> highlighters_;
    std::unique_ptr<TSaved> saved_;
    TColorSchemeId current_ = TColorSchemeId::Classic;
};

// The sixteen highlighter components of the window.
[[nodiscard]] std::vector<TSynCustomHighlighter*> WindowHighlighters(TQuillet& window);
// The main window's scheme from the settings, applied after its other preferences: to the
// shared highlighters and to every document's control.
void ApplyWindowColorScheme(TQuillet& window);
// The scheme in force on the window (Classic before the first apply).
[[nodiscard]] TColorSchemeId WindowColorScheme(const TQuillet& window);

// The Preferences window's chooser: "Automatic", then the three schemes; it stores each choice
// and follows the settings.
[[nodiscard]] QComboBox* MakeColorSchemeChooser(TSettingsStore& store, QWidget* parent);

} // namespace quillet
