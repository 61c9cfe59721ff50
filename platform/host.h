// The two directions between the editor control and the window that hosts it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/clipboard.h"
#include "platform/keys.h"
#include "platform/timer.h"
#include "platform/types.h"

namespace quillet {

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle, mbExtra1, mbExtra2 };

enum TScrollBarKind : std::uint8_t { sbHorizontal, sbVertical };

// The window system's scroll requests, with the numbers its scroll messages use.
enum TScrollCode : std::uint8_t {
    scLineUp = 0,    // line left for the horizontal bar
    scLineDown = 1,  // line right
    scPageUp = 2,    // page left
    scPageDown = 3,  // page right
    scPosition = 4,  // thumb released or moved without dragging: position given
    scTrack = 5,     // thumb being dragged: position given
    scTop = 6,       // left end
    scBottom = 7,    // right end
    scEndScroll = 8, // a scroll gesture ended
};

enum TCursorShape : std::uint8_t {
    crDefault,
    crArrow,
    crIBeam,
    crHandPoint,
    crCross,
    crSizeWE,
    crSizeNS,
    crHourGlass,
    crDrag,
    crNoDrop,
    crMultiDrag,
    crNone, // the pointer is hidden
};

// A scroll bar as the window system's scroll description gives it: positions run from min to
// max - page + 1, so that the page at the last position ends at max.
struct TScrollInfo {
    int min = 0;
    int max = 0;
    int page = 0;
    int position = 0;
    friend bool operator==(const TScrollInfo&, const TScrollInfo&) = default;
};

// What the window delivers to the control. Coordinates are client pixels. Every handler has a
// do-nothing default so that a control implements only what it uses.
class TControlEvents {
public:
    virtual ~TControlEvents() = default;

    // The window exists now (first shown); client size and metrics are valid from here on.
    virtual void WindowCreated() {}
    // rect is the part to repaint; the canvas is clipped to it.
    virtual void Paint(TCanvas& canvas, const TRect& rect) {
        (void)canvas;
        (void)rect;
    }
    virtual void Resize() {}

    // True when the key was used; an unused key goes on to the window (menus, focus chain).
    virtual bool KeyDown(TVirtualKey key, TShiftState shift) {
        (void)key;
        (void)shift;
        return false;
    }
    virtual bool KeyUp(TVirtualKey key, TShiftState shift) {
        (void)key;
        (void)shift;
        return false;
    }
    // The characters a key press or an input method produced, after KeyDown; control
    // characters such as "\r", "\t" and "\b" arrive too. True when consumed.
    virtual bool Utf8KeyPress(std::string_view utf8) {
        (void)utf8;
        return false;
    }

    // shift holds the modifiers, the buttons down and, on a press, one of ssDouble, ssTriple
    // or ssQuad for the second, third and fourth click in a row.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
        (void)button;
        (void)shift;
        (void)x;
        (void)y;
    }
    virtual void MouseMove(TShiftState shift, int x, int y) {
        (void)shift;
        (void)x;
        (void)y;
    }
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
        (void)button;
        (void)shift;
        (void)x;
        (void)y;
    }
    virtual void MouseLeave() {}
    // delta is 120 per wheel notch, positive when turned away from the user (or to the
    // left for the horizontal wheel). False lets the window scroll its vertical bar instead.
    virtual bool MouseWheel(int delta, TShiftState shift, int x, int y) {
        (void)delta;
        (void)shift;
        (void)x;
        (void)y;
        return false;
    }
    virtual bool MouseWheelHorz(int delta, TShiftState shift, int x, int y) {
        (void)delta;
        (void)shift;
        (void)x;
        (void)y;
        return false;
    }

    virtual void FocusIn() {}
    virtual void FocusOut() {}

    // A scroll-bar request from the user; the bar keeps its old state until the control sets
    // a new one with TControlHost::SetScrollInfo. position is valid for scPosition and scTrack.
    virtual void ScrollRequest(TScrollBarKind bar, TScrollCode code, int position) {
        (void)bar;
        (void)code;
        (void)position;
    }
};

// What the control asks of its window.
class TControlHost {
public:
    virtual ~TControlHost() = default;

    // The receiver of the window's events; nullptr detaches (the window then paints its
    // background only). The host does not own it.
    virtual void SetEvents(TControlEvents* events) = 0;

    // Whether the window exists: before it does, nothing is painted or measured on screen.
    [[nodiscard]] virtual bool HandleAllocated() const = 0;
    [[nodiscard]] virtual int ClientWidth() const = 0;
    [[nodiscard]] virtual int ClientHeight() const = 0;
    [[nodiscard]] virtual TPoint ClientToScreen(TPoint clientPoint) const = 0;

    virtual void Invalidate() = 0;
    virtual void InvalidateRect(const TRect& rect) = 0;
    // Moves the pixels inside area by (dx, dy) and invalidates what that uncovers.
    virtual void ScrollContent(int dx, int dy, const TRect& area) = 0;

    // The screen caret, drawn and blinked by the window. Creating replaces an earlier caret
    // and leaves it hidden; position is the caret's top-left pixel.
    virtual void CreateCaret(int width, int height) = 0;
    virtual void DestroyCaret() = 0;
    virtual void SetCaretPos(int x, int y) = 0;
    // Both return false when there is no caret to show or hide.
    virtual bool ShowCaret() = 0;
    virtual bool HideCaret() = 0;
    // Off: the caret stays lit while shown.
    virtual void SetCaretBlinking(bool blinking) = 0;
    // More carets, client pixels, drawn and blinked with the screen caret while it is shown.
    virtual void SetExtraCarets(std::vector<TRect> rects) { (void)rects; }

    // While captured, mouse moves and the release reach the control even outside the window.
    virtual void SetMouseCapture(bool capture) = 0;
    [[nodiscard]] virtual bool HasMouseCapture() const = 0;
    virtual void SetCursorShape(TCursorShape shape) = 0;
    // Pixels the pointer must move with a button down before a drag starts.
    [[nodiscard]] virtual int DragThreshold() const = 0;

    virtual void SetScrollInfo(TScrollBarKind bar, const TScrollInfo& info) = 0;
    virtual void ShowScrollBar(TScrollBarKind bar, bool visible) = 0;
    [[nodiscard]] virtual bool ScrollBarVisible(TScrollBarKind bar) const = 0;
    // How many pixels one step of the bar (a row, a column) is, so that pixel-exact scrolling
    // (touchpads) can be turned into whole steps.
    virtual void SetScrollStepPixels(TScrollBarKind bar, int pixels) = 0;

    virtual void SetFocus() = 0;
    [[nodiscard]] virtual bool Focused() const = 0;

    // Offers the window's context menu at a client position; false when it has none.
    virtual bool PopupMenu(TPoint clientPoint) = 0;

    // -- menus of the control's own entries
    // One entry of such a menu; the caption "-" makes a separator. Text after a tab is shown in
    // the menu's second column. drawIcon, when set, paints the entry's icon into a 16 x 16 area
    // whose background is already white.
    struct TMenuEntry {
        std::string caption;
        bool checked = false;
        bool enabled = true;
        std::function<void(TCanvas& canvas, const TRect& area)> drawIcon;
    };
    // Shows the entries at a client position and returns at once; `chosen` runs later, from the
    // event loop, with the index of the entry the user picks, and not at all when the menu is
    // dismissed or replaced by another. False when the window shows no such menus.
    virtual bool PopupEntries(TPoint clientPoint, std::vector<TMenuEntry> entries,
                              std::function<void(int index)> chosen) {
        (void)clientPoint;
        (void)entries;
        (void)chosen;
        return false;
    }

    // A small hint window in the application's hint colours, over a screen rectangle; it hides
    // itself hideAfterMs after being shown (0: stays until hidden).
    [[nodiscard]] virtual TRect HintTextRect(std::string_view text, int maxWidth) const = 0;
    virtual void ShowHint(std::string_view text, const TRect& screenRect, int hideAfterMs) = 0;
    virtual void HideHint() = 0;

    // Work to run when the window system is idle; it runs again while it returns true.
    // An empty function removes it.
    virtual void SetIdleHandler(std::function<bool()> handler) = 0;

    [[nodiscard]] virtual std::unique_ptr<TTimer> CreateTimer() = 0;
    [[nodiscard]] virtual TClipboard& Clipboard() = 0;
    [[nodiscard]] virtual std::unique_ptr<TTextMetrics>
    CreateTextMetrics(const TFontDesc& font) const = 0;

    // A monotonic clock in milliseconds.
    [[nodiscard]] virtual std::int64_t NowMs() const = 0;
    // The longest pause between the clicks of a double click.
    [[nodiscard]] virtual int DoubleClickTime() const = 0;
};

} // namespace quillet
