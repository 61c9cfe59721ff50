// The control's side of mouse input: the events a click hands to the application.
#include "editor/SynEdit.h"

namespace quillet {

bool TCustomSynEdit::MouseClickLink(TMouseButton button, TShiftState shift, int x, int y) {
    if (!OnClickLink) return false;
    OnClickLink(*this, button, shift, x, y);
    return true;
}

void TCustomSynEdit::MouseContextPopup(TPoint clientPoint, bool& handled) {
    if (OnContextPopup) OnContextPopup(*this, clientPoint, handled);
}

} // namespace quillet
