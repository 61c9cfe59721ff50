// The Qt window of the editor control: forwards Qt's events to a TControlEvents and serves
// TControlHost.
#pragma once

#include <QAbstractScrollArea>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

#include "platform/clickcount.h"
#include "platform/host.h"
#include "platform/qt/clipboard.h"

class QLabel;

namespace quillet {

// Owns nothing of the editor: the control attaches itself with SetEvents and must detach
// before it dies.
class QuilletHostWidget : public QAbstractScrollArea, public TControlHost {
    Q_OBJECT

public:
    explicit QuilletHostWidget(QWidget* parent = nullptr);
    ~QuilletHostWidget() override;

    // TControlHost
    void SetEvents(TControlEvents* events) override;
    [[nodiscard]] bool HandleAllocated() const override { return created_; }
    [[nodiscard]] int ClientWidth() const override;
    [[nodiscard]] int ClientHeight() const override;
    [[nodiscard]] TPoint ClientToScreen(TPoint clientPoint) const override;
    void Invalidate() override;
    void InvalidateRect(const TRect& rect) override;
    void ScrollContent(int dx, int dy, const TRect& area) override;
    void CreateCaret(int width, int height) override;
    void DestroyCaret() override;
    void SetCaretPos(int x, int y) override;
    bool ShowCaret() override;
    bool HideCaret() override;
    void SetCaretBlinking(bool blinking) override;
    void SetExtraCarets(std::vector<TRect> rects) override;
    void SetMouseCapture(bool capture) override;
    [[nodiscard]] bool HasMouseCapture() const override { return captured_; }
    void SetCursorShape(TCursorShape shape) override;
    [[nodiscard]] int DragThreshold() const override;
    void SetScrollInfo(TScrollBarKind bar, const TScrollInfo& info) override;
    void ShowScrollBar(TScrollBarKind bar, bool visible) override;
    [[nodiscard]] bool ScrollBarVisible(TScrollBarKind bar) const override;
    void SetScrollStepPixels(TScrollBarKind bar, int pixels) override;
    void SetFocus() override;
    [[nodiscard]] bool Focused() const override;
    bool PopupMenu(TPoint clientPoint) override;
    // -- menus of the control's own entries (entrymenu.cpp)
    bool PopupEntries(TPoint clientPoint, std::vector<TMenuEntry> entries,
                      std::function<void(int index)> chosen) override;
    // The menu PopupEntries shows while it is open, else nullptr.
    [[nodiscard]] class QMenu* EntryMenu() const;

private:
    QPointer<QMenu> entryMenu_;

public:
    // -- end of menus of entries
    [[nodiscard]] TRect HintTextRect(std::string_view text, int maxWidth) const override;
    void ShowHint(std::string_view text, const TRect& screenRect, int hideAfterMs) override;
    void HideHint() override;
    void SetIdleHandler(std::function<bool()> handler) override;
    [[nodiscard]] std::unique_ptr<TTimer> CreateTimer() override;
    [[nodiscard]] TClipboard& Clipboard() override { return clipboard_; }
    [[nodiscard]] std::unique_ptr<TTextMetrics>
    CreateTextMetrics(const TFontDesc& font) const override;
    [[nodiscard]] std::int64_t NowMs() const override;
    [[nodiscard]] int DoubleClickTime() const override;

    [[nodiscard]] TControlEvents* Events() const { return events_; }
    // The window's context menu; without one PopupMenu reports false.
    void SetPopupMenuHandler(std::function<bool(TPoint clientPoint)> handler);

    // The caret as the window draws it: its rectangle, and whether it is lit at this moment.
    [[nodiscard]] QRect CaretRect() const;
    [[nodiscard]] bool CaretShown() const { return caretShown_; }
    [[nodiscard]] bool CaretLit() const { return caretShown_ && caretLit_; }

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    [[nodiscard]] QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void HandlePress(QMouseEvent* event);
    void OnBarAction(TScrollBarKind bar, int action);
    void OnBarReleased(TScrollBarKind bar);
    // Scrolls by the pixels of a touchpad in whole steps of the bar, keeping the remainder.
    bool ScrollByPixels(TScrollBarKind bar, int pixels);
    void RestartBlink();
    void UpdateCaretArea();
    [[nodiscard]] class QScrollBar* Bar(TScrollBarKind bar) const;

    TControlEvents* events_ = nullptr;
    bool created_ = false;
    bool captured_ = false;
    bool paintFailing_ = false; // the last paint failed and was reported

    int caretWidth_ = 0;
    int caretHeight_ = 0;
    QPoint caretPos_;
    std::vector<QRect> extraCarets_;
    bool caretCreated_ = false;
    bool caretShown_ = false;
    bool caretLit_ = true;
    bool caretBlinking_ = true;
    QTimer blinkTimer_;

    TClickCounter clicks_;
    // Set while the control writes a scroll bar, so that the change is not sent back as a request.
    int barUpdates_ = 0;
    bool barTouched_ = false;
    int stepPixels_[2] = {1, 1};
    int pixelRemainder_[2] = {0, 0};

    TQtClipboard clipboard_;
    std::function<bool(TPoint)> popupHandler_;
    std::function<bool()> idleHandler_;
    unsigned idleGeneration_ = 0;
    QTimer idleTimer_;
    std::unique_ptr<QLabel> hint_;
    QTimer hintTimer_;
};

} // namespace quillet
