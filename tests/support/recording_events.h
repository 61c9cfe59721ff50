// A TControlEvents double that records what a window delivered, for tests of hosts.
#pragma once

#include <string>
#include <vector>

#include "platform/host.h"

namespace quillet::test {

// Stores each event that a window delivers as a TRecordedEvent, in order of arrival, so that a
// test can compare the sequence and its arguments with what it expected. The overrides go through
// Add, or through AddMouse when there is a pointer position, which append to the shared list; the
// override then fills in what its kind carries. Key, text and wheel events return the answer set
// beforehand with SetHandleKeys or SetHandleWheel, so a test can play a control that takes or
// refuses input. Events and EventsOf read the list back, and Clear empties it without resetting
// those answers or the paint colour.
enum class TEventKind {
    WindowCreated,
    Paint,
    Resize,
    KeyDown,
    KeyUp,
    Utf8KeyPress,
    MouseDown,
    MouseMove,
    MouseUp,
    MouseLeave,
    MouseWheel,
    MouseWheelHorz,
    FocusIn,
    FocusOut,
    ScrollRequest
};

// Which fields mean something depends on kind: rect for Paint, bar, code and position for
// ScrollRequest, key and shift for the key events. The others keep their defaults, so button reads
// mbLeft even for a FocusIn.
struct TRecordedEvent {
    TEventKind kind{};
    TVirtualKey key = 0;
    TShiftState shift = 0;
    std::string text;
    TMouseButton button = mbLeft;
    int x = 0;
    int y = 0;
    int delta = 0;
    TRect rect;
    TScrollBarKind bar = sbHorizontal;
    TScrollCode code = scLineUp;
    int position = 0;
};

class TRecordingEvents : public TControlEvents {
public:
    void WindowCreated() override { Add(TEventKind::WindowCreated); }
    void Paint(TCanvas& canvas, const TRect& rect) override {
        if (paintColor_ != clNone) canvas.FillRect(rect, paintColor_);
        Add(TEventKind::Paint).rect = rect;
    }
    void Resize() override { Add(TEventKind::Resize); }
    bool KeyDown(TVirtualKey key, TShiftState shift) override {
        TRecordedEvent& e = Add(TEventKind::KeyDown);
        e.key = key;
        e.shift = shift;
        return handleKeys_;
    }
    bool KeyUp(TVirtualKey key, TShiftState shift) override {
        TRecordedEvent& e = Add(TEventKind::KeyUp);
        e.key = key;
        e.shift = shift;
        return handleKeys_;
    }
    bool Utf8KeyPress(std::string_view utf8) override {
        // Copies the bytes, since the view need not stay valid after the call.
        Add(TEventKind::Utf8KeyPress).text = std::string(utf8);
        return handleKeys_;
    }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
        AddMouse(TEventKind::MouseDown, button, shift, x, y);
    }
    void MouseMove(TShiftState shift, int x, int y) override {
        // A move has no button argument, so the recorded mbLeft is a filler and says nothing about
        // what is pressed; the wheel events do the same.
        AddMouse(TEventKind::MouseMove, mbLeft, shift, x, y);
    }
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
        AddMouse(TEventKind::MouseUp, button, shift, x, y);
    }
    void MouseLeave() override { Add(TEventKind::MouseLeave); }
    bool MouseWheel(int delta, TShiftState shift, int x, int y) override {
        AddMouse(TEventKind::MouseWheel, mbLeft, shift, x, y).delta = delta;
        return handleWheel_;
    }
    bool MouseWheelHorz(int delta, TShiftState shift, int x, int y) override {
        AddMouse(TEventKind::MouseWheelHorz, mbLeft, shift, x, y).delta = delta;
        return handleWheel_;
    }
    void FocusIn() override { Add(TEventKind::FocusIn); }
    void FocusOut() override { Add(TEventKind::FocusOut); }
    void ScrollRequest(TScrollBarKind bar, TScrollCode code, int position) override {
        TRecordedEvent& e = Add(TEventKind::ScrollRequest);
        e.bar = bar;
        e.code = code;
        e.position = position;
    }

    [[nodiscard]] const std::vector<TRecordedEvent>& Events() const { return events_; }
    [[nodiscard]] std::vector<TRecordedEvent> EventsOf(TEventKind kind) const {
        std::vector<TRecordedEvent> result;
        for (const TRecordedEvent& e : events_)
            if (e.kind == kind) result.push_back(e);
        return result;
    }
    void Clear() { events_.clear(); }
    void SetHandleKeys(bool handle) { handleKeys_ = handle; }
    void SetHandleWheel(bool handle) { handleWheel_ = handle; }
    // Paint fills the painted rectangle with this colour (clNone: draws nothing).
    void SetPaintColor(TColor color) { paintColor_ = color; }

private:
    // The reference points into events_, and the next Add may move the vector's storage, so fill
    // in the fields before anything else is recorded.
    TRecordedEvent& Add(TEventKind kind) {
        TRecordedEvent& e = events_.emplace_back();
        e.kind = kind;
        return e;
    }
    TRecordedEvent& AddMouse(TEventKind kind, TMouseButton button, TShiftState shift, int x,
                             int y) {
        TRecordedEvent& e = Add(kind);
        e.button = button;
        e.shift = shift;
        e.x = x;
        e.y = y;
        return e;
    }

    std::vector<TRecordedEvent> events_;
    bool handleKeys_ = true;
    bool handleWheel_ = true;
    TColor paintColor_ = clNone;
};

} // namespace quillet::test
