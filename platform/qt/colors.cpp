// System colours come from the application palette, so the editor follows the desktop theme.
#include "platform/qt/colors.h"

namespace quillet {
namespace {

// Turns a platform colour into a Qt colour in two steps: ToQColor settles the special values and
// plain RGB, and passes system colours to SystemRole for a palette role. Several system colours
// share one role, so the mapping cannot be reversed.
QPalette::ColorRole SystemRole(TColor color) {
    switch (color) {
    case clScrollBar:
        return QPalette::Button;
    case clBackground:
        return QPalette::Window;
    case clActiveCaption:
        return QPalette::Highlight;
    case clInactiveCaption:
        return QPalette::Mid;
    case clMenu:
        return QPalette::Window;
    case clWindow:
        return QPalette::Base;
    case clWindowFrame:
        return QPalette::Shadow;
    case clMenuText:
        return QPalette::WindowText;
    case clWindowText:
        return QPalette::Text;
    case clCaptionText:
        return QPalette::HighlightedText;
    case clActiveBorder:
        return QPalette::Mid;
    case clInactiveBorder:
        return QPalette::Midlight;
    case clAppWorkspace:
        return QPalette::Dark;
    case clHighlight:
        return QPalette::Highlight;
    case clHighlightText:
        return QPalette::HighlightedText;
    case clBtnFace:
        return QPalette::Button;
    case clBtnShadow:
        return QPalette::Dark;
    case clGrayText:
        return QPalette::PlaceholderText;
    case clBtnText:
        return QPalette::ButtonText;
    case clInactiveCaptionText:
        return QPalette::Text;
    case clBtnHighlight:
        return QPalette::Light;
    case cl3DDkShadow:
        return QPalette::Shadow;
    case cl3DLight:
        return QPalette::Midlight;
    case clInfoText:
        return QPalette::ToolTipText;
    case clInfoBk:
        return QPalette::ToolTipBase;
    // An unlisted system colour is drawn like window text.
    default:
        return QPalette::Text;
    }
}

} // namespace

QColor ToQColor(TColor color, const QPalette& palette, TColor defaultColor) {
    // Settled first, so that the default passes through the checks below: clDefault with a
    // defaultColor of clNone gives an invalid colour. A defaultColor that is itself clDefault ends
    // as clWindowText.
    if (color == clDefault) color = defaultColor == clDefault ? clWindowText : defaultColor;
    if (color == clNone) return {};
    // The Active group is used whatever the window's state, so these colours do not change when it
    // loses focus.
    if (IsSystemColor(color)) return palette.color(QPalette::Active, SystemRole(color));
    return QColor(Red(color), Green(color), Blue(color));
}

} // namespace quillet
