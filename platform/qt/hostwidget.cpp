// Event forwarding between Qt and the editor control, and the caret the window draws itself.
#include "platform/qt/hostwidget.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QToolTip>
#include <QWheelEvent>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/canvas.h"
#include "platform/qt/eventguard.h"
#include "platform/qt/fonts.h"
#include "platform/qt/keymap.h"
#include "platform/qt/timer.h"

namespace quillet {
namespace {

// Connects a Qt scroll area to the editor control: Qt events are translated and passed to events_,
// and the control calls back to repaint, scroll, set the bars and place the caret. Caret calls
// only change state and mark rectangles for repainting; paintEvent then inverts those pixels on
// top of the text. The scroll bars do not move the content themselves but send requests, which the
// control answers through SetScrollInfo. events_ may be null, and may become so during a call, so
// handlers that call the control twice test it again.
bool ToButton(Qt::MouseButton qtButton, TMouseButton& button) {
    switch (qtButton) {
    case Qt::LeftButton:
        button = mbLeft;
        return true;
    case Qt::RightButton:
        button = mbRight;
        return true;
    case Qt::MiddleButton:
        button = mbMiddle;
        return true;
    case Qt::BackButton:
        button = mbExtra1;
        return true;
    case Qt::ForwardButton:
        button = mbExtra2;
        return true;
    default:
        // The output is left unset here, so callers must check the result before reading it.
        return false;
    }
}

Qt::CursorShape ToQtCursor(TCursorShape shape) {
    switch (shape) {
    case crArrow:
        return Qt::ArrowCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crCross:
        return Qt::CrossCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crHourGlass:
        return Qt::WaitCursor;
    case crDrag:
        return Qt::DragMoveCursor;
    case crNoDrop:
        return Qt::ForbiddenCursor;
    case crMultiDrag:
        return Qt::DragCopyCursor;
    case crNone:
        return Qt::BlankCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// The right and bottom edges of a TRect lie outside it, so the width and height are passed on: {0,
// 0, 10, 5} covers 10 by 5 pixels.
QRect ToQRect(const TRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

TShiftState CurrentShift(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    return ShiftStateFromQt(modifiers, buttons);
}

} // namespace

QuilletHostWidget::QuilletHostWidget(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Without this attribute Qt would not deliver composed text to inputMethodEvent.
    setAttribute(Qt::WA_InputMethodEnabled);
    setFrameShape(QFrame::NoFrame);
    // Qt does not erase the viewport before a paint, so each paint has to fill the whole exposed
    // area.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Delivers mouse moves also while no button is held.
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    for (TScrollBarKind kind : {sbHorizontal, sbVertical}) {
        QScrollBar* bar = Bar(kind);
        bar->setRange(0, 0);
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, kind](int action) {
            CatchAtEventBoundary([&] { OnBarAction(kind, action); });
        });
        connect(bar, &QAbstractSlider::sliderReleased, this,
                [this, kind] { CatchAtEventBoundary([&] { OnBarReleased(kind); }); });
    }

    connect(&blinkTimer_, &QTimer::timeout, this, [this] {
        caretLit_ = !caretLit_;
        UpdateCaretArea();
    });
    // A zero interval fires on each pass of the event loop, once the waiting events are handled.
    idleTimer_.setInterval(0);
    connect(&idleTimer_, &QTimer::timeout, this, [this] {
        // Tells whether the handler replaced itself while running. If it started at generation 3
        // and set a new handler, the number is now 4, and its own false result must not remove the
        // new one.
        const unsigned generation = idleGeneration_;
        // A copy: the handler may replace or remove itself while it runs.
        const std::function<bool()> handler = idleHandler_;
        bool more = false;
        // A failing idle step is reported once and not run again.
        CatchAtEventBoundary([&] { more = handler && handler(); });
        if (!more && generation == idleGeneration_) SetIdleHandler(nullptr);
    });
    hintTimer_.setSingleShot(true);
    connect(&hintTimer_, &QTimer::timeout, this, [this] { HideHint(); });
}

QuilletHostWidget::~QuilletHostWidget() = default;

QScrollBar* QuilletHostWidget::Bar(TScrollBarKind bar) const {
    return bar == sbVertical ? verticalScrollBar() : horizontalScrollBar();
}

void QuilletHostWidget::SetEvents(TControlEvents* events) {
    // What a paint shows depends on whether a control is set, so the whole viewport is redrawn.
    events_ = events;
    viewport()->update();
}

// Client coordinates are those of the viewport, which leaves out the scroll bars.
int QuilletHostWidget::ClientWidth() const {
    return viewport()->width();
}
int QuilletHostWidget::ClientHeight() const {
    return viewport()->height();
}

TPoint QuilletHostWidget::ClientToScreen(TPoint clientPoint) const {
    const QPoint p = viewport()->mapToGlobal(QPoint(clientPoint.x, clientPoint.y));
    return {p.x(), p.y()};
}

void QuilletHostWidget::Invalidate() {
    viewport()->update();
}

void QuilletHostWidget::InvalidateRect(const TRect& rect) {
    if (!rect.IsEmpty()) viewport()->update(ToQRect(rect));
}

void QuilletHostWidget::ScrollContent(int dx, int dy, const TRect& area) {
    if (area.IsEmpty() || (dx == 0 && dy == 0)) return;
    // The caret is drawn into the pixels: repaint where it was and where the move takes it.
    const QRect caret = CaretRect();
    // A caret at y 100 with dy -20 marks both y 100 and y 80, for otherwise a moved copy of the
    // inverted pixels could stay behind.
    if (caretShown_) {
        viewport()->update(caret);
        viewport()->update(caret.translated(dx, dy));
        for (const QRect& rect : extraCarets_) {
            viewport()->update(rect);
            viewport()->update(rect.translated(dx, dy));
        }
    }
    // Moves the existing pixels inside the area; Qt then asks for a paint of the strip that was
    // uncovered.
    viewport()->scroll(dx, dy, ToQRect(area));
}

QRect QuilletHostWidget::CaretRect() const {
    return QRect(caretPos_, QSize(caretWidth_, caretHeight_));
}

// Only schedules a repaint, which draws whatever state holds by then. A change of position or size
// therefore needs this called before it for the old rectangle, and afterwards for the new one.
void QuilletHostWidget::UpdateCaretArea() {
    if (!caretCreated_) return;
    viewport()->update(CaretRect());
    for (const QRect& rect : extraCarets_)
        viewport()->update(rect);
}

void QuilletHostWidget::SetExtraCarets(std::vector<TRect> rects) {
    // The old rectangles must be marked before the list is cleared, or their inverted pixels would
    // stay on screen.
    for (const QRect& rect : extraCarets_)
        viewport()->update(rect);
    extraCarets_.clear();
    for (const TRect& rect : rects) {
        extraCarets_.push_back(ToQRect(rect));
        viewport()->update(extraCarets_.back());
    }
    // All carets blink together from here.
    RestartBlink();
}

// Starts from the lit phase, so a caret that keeps moving stays visible. A flash time of 1000 ms
// means 500 ms on and 500 ms off. Without focus, with blinking off or with a flash time of 0, the
// timer stops and the caret stays lit.
void QuilletHostWidget::RestartBlink() {
    caretLit_ = true;
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (caretShown_ && caretBlinking_ && flashTime > 0 && hasFocus())
        blinkTimer_.start(flashTime / 2);
    else
        blinkTimer_.stop();
}

// The new caret starts hidden until ShowCaret and keeps the last position. Negative sizes become
// 0.
void QuilletHostWidget::CreateCaret(int width, int height) {
    if (caretShown_) UpdateCaretArea();
    caretWidth_ = std::max(0, width);
    caretHeight_ = std::max(0, height);
    caretCreated_ = true;
    caretShown_ = false;
    RestartBlink();
}

void QuilletHostWidget::DestroyCaret() {
    if (!caretCreated_) return;
    // Has to come before caretCreated_ is cleared, since UpdateCaretArea does nothing without a
    // caret.
    UpdateCaretArea();
    caretCreated_ = false;
    caretShown_ = false;
    RestartBlink();
}

void QuilletHostWidget::SetCaretPos(int x, int y) {
    // Setting the same position again does not restart the blink phase.
    if (caretPos_ == QPoint(x, y)) return;
    UpdateCaretArea();
    caretPos_ = QPoint(x, y);
    RestartBlink();
    UpdateCaretArea();
}

bool QuilletHostWidget::ShowCaret() {
    if (!caretCreated_) return false;
    caretShown_ = true;
    RestartBlink();
    UpdateCaretArea();
    return true;
}

bool QuilletHostWidget::HideCaret() {
    if (!caretCreated_) return false;
    if (caretShown_) UpdateCaretArea();
    caretShown_ = false;
    RestartBlink();
    return true;
}

void QuilletHostWidget::SetCaretBlinking(bool blinking) {
    caretBlinking_ = blinking;
    RestartBlink();
    UpdateCaretArea();
}

void QuilletHostWidget::SetMouseCapture(bool capture) {
    // Repeated calls with the same value do nothing, so grabs and releases stay paired.
    if (capture == captured_) return;
    captured_ = capture;
    // While a button is down Qt already sends every move here; an explicit grab only
    // matters for captures without a button, and needs a visible window.
    if (!viewport()->isVisible()) return;
    if (capture)
        viewport()->grabMouse();
    else
        viewport()->releaseMouse();
}

void QuilletHostWidget::SetCursorShape(TCursorShape shape) {
    viewport()->setCursor(ToQtCursor(shape));
}

int QuilletHostWidget::DragThreshold() const {
    return QGuiApplication::styleHints()->startDragDistance();
}

// Turns the control's inclusive range and page into Qt's range, whose maximum is the last position
// the bar can reach.
void QuilletHostWidget::SetScrollInfo(TScrollBarKind kind, const TScrollInfo& info) {
    QScrollBar* bar = Bar(kind);
    // While this count is above zero, OnBarAction and OnBarReleased ignore the bar, so changes
    // made here do not come back as user requests.
    ++barUpdates_;
    // Lets OnBarAction see that the control set the bar during its request.
    barTouched_ = true;
    const int page = std::max(0, info.page);
    // With min 1, max 100 and page 20 the last position is 81, which shows 81 to 100. A page
    // larger than the content would give less than min, so the range then shrinks to min alone.
    const int lastPosition = std::max(info.min, page > 0 ? info.max - page + 1 : info.max);
    bar->setRange(info.min, lastPosition);
    bar->setPageStep(std::max(1, page));
    bar->setSingleStep(1);
    // Qt clamps the value to the range, so the new range has to be set first.
    bar->setValue(info.position);
    --barUpdates_;
}

void QuilletHostWidget::ShowScrollBar(TScrollBarKind bar, bool visible) {
    const Qt::ScrollBarPolicy policy = visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (bar == sbVertical)
        setVerticalScrollBarPolicy(policy);
    else
        setHorizontalScrollBarPolicy(policy);
}

// Reads the policy and not the widget's visibility, so the answer is also right before the window
// is shown.
bool QuilletHostWidget::ScrollBarVisible(TScrollBarKind bar) const {
    return (bar == sbVertical ? verticalScrollBarPolicy() : horizontalScrollBarPolicy()) ==
           Qt::ScrollBarAlwaysOn;
}

void QuilletHostWidget::SetScrollStepPixels(TScrollBarKind bar, int pixels) {
    // At least 1, because ScrollByPixels divides by it. The saved remainder was counted against
    // the old step and is dropped.
    stepPixels_[bar] = std::max(1, pixels);
    pixelRemainder_[bar] = 0;
}

// Collects pixel movement until it makes whole steps; pixels too few for a step are kept for the
// next call.
bool QuilletHostWidget::ScrollByPixels(TScrollBarKind kind, int pixels) {
    int& remainder = pixelRemainder_[kind];
    // A turn of direction drops what was left over from the other way.
    if ((remainder < 0) != (pixels < 0)) remainder = 0;
    remainder += pixels;
    // Division rounds toward zero, so the remainder keeps its sign. With a step of 16, two moves
    // of -10 give -20: one step of -1, with -4 kept.
    const int steps = remainder / stepPixels_[kind];
    remainder -= steps * stepPixels_[kind];
    if (steps == 0 || !events_) return true;
    // Content pulled up (negative pixels) shows later lines: the position grows.
    QScrollBar* bar = Bar(kind);
    // The position is not clamped to the bar's range here; the control receives it as computed.
    events_->ScrollRequest(kind, scPosition, bar->value() - steps);
    return true;
}

// Translates a user action on a bar into a scroll code. Only a slider move carries a position; the
// other codes pass 0.
void QuilletHostWidget::OnBarAction(TScrollBarKind kind, int action) {
    if (barUpdates_ > 0 || !events_) return;
    QScrollBar* bar = Bar(kind);
    TScrollCode code;
    int position = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        code = scLineUp;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        code = scLineDown;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = scPageUp;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = scPageDown;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = scTop;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = scBottom;
        break;
    case QAbstractSlider::SliderMove:
        // A move with the slider held down is a drag still under way; otherwise, as with the
        // wheel, the position is final.
        code = bar->isSliderDown() ? scTrack : scPosition;
        position = bar->sliderPosition();
        break;
    default:
        return;
    }
    // Cleared just before the request, so that afterwards it shows whether SetScrollInfo ran. If
    // it did not, the slider goes back to its value: a line down from 10 has already put the
    // slider at 11, and Qt would otherwise apply that.
    barTouched_ = false;
    events_->ScrollRequest(kind, code, position);
    // Qt applies the action after this returns; the bar only moves where the control put it.
    if (!barTouched_) bar->setSliderPosition(bar->value());
}

void QuilletHostWidget::OnBarReleased(TScrollBarKind kind) {
    if (barUpdates_ > 0 || !events_) return;
    // The final position comes before the end-of-scroll code, so the control has settled its view
    // when the scroll ends.
    events_->ScrollRequest(kind, scPosition, Bar(kind)->sliderPosition());
    if (events_) events_->ScrollRequest(kind, scEndScroll, 0);
}

void QuilletHostWidget::SetFocus() {
    setFocus(Qt::OtherFocusReason);
}
bool QuilletHostWidget::Focused() const {
    return hasFocus();
}

void QuilletHostWidget::SetPopupMenuHandler(std::function<bool(TPoint)> handler) {
    popupHandler_ = std::move(handler);
}

bool QuilletHostWidget::PopupMenu(TPoint clientPoint) {
    // False when no handler is set, as when the handler itself declines.
    return popupHandler_ && popupHandler_(clientPoint);
}

TRect QuilletHostWidget::HintTextRect(std::string_view text, int maxWidth) const {
    constexpr int kMargin = 4;
    const QFontMetrics metrics(QToolTip::font());
    // Wraps at maxWidth less both margins, at least 1 pixel; the height of 10000 is only room to
    // grow. With maxWidth 200 the text wraps at 192, and text measuring 100 by 15 gives a 108 by
    // 23 rectangle.
    const QRect bounds = metrics.boundingRect(
        QRect(0, 0, std::max(1, maxWidth - 2 * kMargin), 10000), Qt::TextWordWrap,
        QString::fromUtf8(text.data(), qsizetype(text.size())));
    return {0, 0, bounds.width() + 2 * kMargin, bounds.height() + 2 * kMargin};
}

void QuilletHostWidget::ShowHint(std::string_view text, const TRect& screenRect, int hideAfterMs) {
    if (!hint_) {
        // Made on first use and then reused. It has no parent, so it is a window of its own that
        // the editor's edges do not clip, and hint_ owns it.
        hint_ = std::make_unique<QLabel>(nullptr, Qt::ToolTip);
        hint_->setObjectName(QStringLiteral("SynEditScrollHintWnd"));
        hint_->setFont(QToolTip::font());
        hint_->setPalette(QToolTip::palette());
        hint_->setAutoFillBackground(true);
        hint_->setMargin(3);
        hint_->setWordWrap(true);
    }
    hint_->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    hint_->setGeometry(ToQRect(screenRect));
    hint_->show();
    hint_->raise();
    // Draws at once, so the hint is up to date even if the caller does not return to the event
    // loop soon.
    hint_->repaint();
    // A time of zero or less keeps the hint until HideHint. The timer is stopped then, so one left
    // from an earlier hint cannot hide this one.
    if (hideAfterMs > 0)
        hintTimer_.start(hideAfterMs);
    else
        hintTimer_.stop();
}

void QuilletHostWidget::HideHint() {
    hintTimer_.stop();
    if (hint_) hint_->hide();
}

void QuilletHostWidget::SetIdleHandler(std::function<bool()> handler) {
    // Raised on removal as well as replacement, so the idle timer's callback notices any change
    // made by the running handler.
    ++idleGeneration_;
    idleHandler_ = std::move(handler);
    if (idleHandler_)
        idleTimer_.start();
    else
        idleTimer_.stop();
}

std::unique_ptr<TTimer> QuilletHostWidget::CreateTimer() {
    return std::make_unique<TQtTimer>();
}

std::unique_ptr<TTextMetrics> QuilletHostWidget::CreateTextMetrics(const TFontDesc& font) const {
    return std::make_unique<TQtTextMetrics>(font);
}

std::int64_t QuilletHostWidget::NowMs() const {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set, so differences between two calls
    // can be relied on for click timing.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int QuilletHostWidget::DoubleClickTime() const {
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

// Tab and Shift+Tab belong to the editor, not to the focus chain.
bool QuilletHostWidget::focusNextPrevChild(bool next) {
    (void)next;
    // False tells Qt that the focus did not move, and the key then goes on to keyPressEvent.
    return false;
}

void QuilletHostWidget::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    // Showing the window again after hiding it does not repeat the call. The control has to be set
    // before the first show to be told from here.
    if (created_) return;
    created_ = true;
    if (events_) events_->WindowCreated();
}

// Start-up timing (scripts/first-paint.sh): with QUILLET_FIRST_PAINT set, the end of the first
// paint of the text area is written to stderr once, as wall-clock microseconds since the epoch.
// A file named on the command line is loaded before the window is shown, so that paint shows it.
static void ReportFirstPaint() {
    static bool reported = false;
    if (reported) return;
    // Set before the environment is looked at, so the variable is checked only at the first paint.
    reported = true;
    if (!std::getenv("QUILLET_FIRST_PAINT")) return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(
        stderr, "quillet: first paint %lld\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
    std::fflush(stderr);
}

void QuilletHostWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect area = event->rect();
    // QRect's right and bottom are the last pixels inside, so 1 is added: a width of 100 from 0
    // has right 99 and becomes 100.
    const TRect rect{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    if (events_) {
        TQtCanvas canvas(painter, rect, palette());
        events_->Paint(canvas, rect);
    } else {
        painter.fillRect(area, Qt::white);
    }
    // Drawn after the text, because the caret inverts the pixels already there.
    if (caretCreated_ && caretShown_ && caretLit_) {
        // Clipping set while the control painted could cut the caret off. Qt still confines
        // drawing to the exposed region, so pixels not repainted now are not inverted a second
        // time.
        painter.setClipping(false);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // The difference with white inverts: black 0 becomes 255 and white 255 becomes 0.
        // Overlapping carets would cancel each other, so the rectangles must not overlap.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        if (CaretRect().intersects(area)) painter.fillRect(CaretRect(), Qt::white);
        for (const QRect& rect : extraCarets_)
            if (rect.intersects(area)) painter.fillRect(rect, Qt::white);
    }
    if (events_) ReportFirstPaint();
}

// One press can reach the control twice, as a key and as text; the event counts as used if either
// call took it.
void QuilletHostWidget::keyPressEvent(QKeyEvent* event) {
    if (!events_) {
        event->ignore();
        return;
    }
    // The second field tells the key mapping whether the scan code comes from X11.
    const TNativeKeyInfo native{event->nativeScanCode(),
                                QGuiApplication::platformName() == QLatin1String("xcb")};
    const TVirtualKey key = KeyEventToVirtualKey(event->key(), event->modifiers(), native);
    const TShiftState shift = CurrentShift(event->modifiers(), QGuiApplication::mouseButtons());
    bool used = key != VK_UNKNOWN && events_->KeyDown(key, shift);
    // Alt, the logo key and Ctrl with a key are chords, never typing: Ctrl+= meant to zoom must not
    // put "=" into the text. AltGr reaches us as a group switch, not as Alt, so its characters
    // still come through, also when Ctrl is held with it.
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool chord =
        (modifiers & (Qt::AltModifier | Qt::MetaModifier)) ||
        ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::GroupSwitchModifier));
    const QString text = chord ? QString() : event->text();
    // The call stands before the old result in the expression, so text is delivered even when
    // KeyDown used the key. KeyDown may have cleared events_, hence the new test.
    if (!text.isEmpty() && events_) used = events_->Utf8KeyPress(text.toStdString()) || used;
    event->setAccepted(used);
}

void QuilletHostWidget::keyReleaseEvent(QKeyEvent* event) {
    // A held key produces repeated releases in Qt; dropping them gives the control one KeyUp, when
    // the key is really let go.
    if (!events_ || event->isAutoRepeat()) {
        event->ignore();
        return;
    }
    const TNativeKeyInfo native{event->nativeScanCode(),
                                QGuiApplication::platformName() == QLatin1String("xcb")};
    const TVirtualKey key = KeyEventToVirtualKey(event->key(), event->modifiers(), native);
    const TShiftState shift = CurrentShift(event->modifiers(), QGuiApplication::mouseButtons());
    event->setAccepted(key != VK_UNKNOWN && events_->KeyUp(key, shift));
}

void QuilletHostWidget::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text is passed on, through the same call as typed characters.
    if (events_ && !event->commitString().isEmpty())
        events_->Utf8KeyPress(event->commitString().toStdString());
    event->accept();
}

QVariant QuilletHostWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImCursorRectangle:
        // The caret position is relative to the viewport, while Qt expects widget coordinates
        // here.
        return CaretRect().translated(viewport()->pos());
    case Qt::ImEnabled:
        return true;
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void QuilletHostWidget::HandlePress(QMouseEvent* event) {
    TMouseButton button;
    // Buttons without a counterpart are dropped before the click counter sees them, so they do not
    // disturb a double click.
    if (!events_ || !ToButton(event->button(), button)) return;
    const QPoint pos = event->position().toPoint();
    // The count takes in button, place and time, so presses too far apart in distance or time do
    // not add up. It is passed on as a flag within the shift state.
    const int count = clicks_.Press(button, {pos.x(), pos.y()}, NowMs(), DoubleClickTime(),
                                    QGuiApplication::styleHints()->mouseDoubleClickDistance());
    const TShiftState shift =
        CurrentShift(event->modifiers(), event->buttons()) | TClickCounter::ClickFlag(count);
    events_->MouseDown(button, shift, pos.x(), pos.y());
}

void QuilletHostWidget::mousePressEvent(QMouseEvent* event) {
    HandlePress(event);
}

// Qt turns the second press of a double click into this event; it is counted like any press.
void QuilletHostWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    HandlePress(event);
}

void QuilletHostWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!events_) return;
    const QPoint pos = event->position().toPoint();
    events_->MouseMove(CurrentShift(event->modifiers(), event->buttons()), pos.x(), pos.y());
}

void QuilletHostWidget::mouseReleaseEvent(QMouseEvent* event) {
    TMouseButton button;
    if (!events_ || !ToButton(event->button(), button)) return;
    const QPoint pos = event->position().toPoint();
    // On release Qt's buttons no longer include the one let go, so it is passed on its own.
    events_->MouseUp(button, CurrentShift(event->modifiers(), event->buttons()), pos.x(), pos.y());
}

// The control is asked first with the angle. Only if it uses neither axis do pixel deltas scroll
// directly, and without pixels the bars handle the event.
void QuilletHostWidget::wheelEvent(QWheelEvent* event) {
    if (!events_) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    // Angles come in eighths of a degree; a usual wheel notch is 120.
    const QPoint delta = event->angleDelta();
    const TShiftState shift = CurrentShift(event->modifiers(), event->buttons());
    bool used = false;
    if (delta.y() != 0) used = events_->MouseWheel(delta.y(), shift, pos.x(), pos.y());
    if (delta.x() != 0 && events_)
        used = events_->MouseWheelHorz(delta.x(), shift, pos.x(), pos.y()) || used;
    // Only the axis with the larger movement scrolls, and a tie goes to the vertical one, so a
    // slightly slanted swipe stays on one axis.
    const QPoint pixels = event->pixelDelta();
    if (used) {
        event->accept();
    } else if (!pixels.isNull()) {
        // Touchpads report pixels: the bars would only see the coarse angle.
        if (std::abs(pixels.y()) >= std::abs(pixels.x()))
            ScrollByPixels(sbVertical, pixels.y());
        else
            ScrollByPixels(sbHorizontal, pixels.x());
        event->accept();
    } else {
        QAbstractScrollArea::wheelEvent(event); // the scroll bars turn it into scroll requests
    }
}

void QuilletHostWidget::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The focus has already changed when this event arrives, so the hasFocus test in RestartBlink
    // sees the new state.
    RestartBlink();
    if (events_) events_->FocusIn();
}

void QuilletHostWidget::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    RestartBlink();
    // The blink may have stopped in its dark phase; the repaint shows the caret lit again.
    UpdateCaretArea();
    if (events_) events_->FocusOut();
}

// Every event of the window and of its viewport passes one of these two, so an error of the
// control is caught before it reaches Qt. An event that failed counts as handled.
bool QuilletHostWidget::event(QEvent* event) {
    bool handled = true;
    CatchAtEventBoundary([&] { handled = QAbstractScrollArea::event(event); });
    return handled;
}

bool QuilletHostWidget::viewportEvent(QEvent* event) {
    bool handled = true;
    const bool paint = event->type() == QEvent::Paint;
    // A paint that keeps failing is reported once, not after every closed message box (which
    // exposes the window and paints it again), until a paint succeeds.
    const bool done = CatchAtEventBoundary(
        [&] {
            if (event->type() == QEvent::Leave && events_) events_->MouseLeave();
            // The client area is the viewport: its size also changes when a scroll bar comes or
            // goes.
            if (event->type() == QEvent::Resize && events_) events_->Resize();
            // The base class passes paint and mouse events on to the handlers above, so their
            // exceptions also end in this guard.
            handled = QAbstractScrollArea::viewportEvent(event);
        },
        !(paint && paintFailing_));
    // Updated after the guard, so the reporting choice above rests on the previous paint's
    // outcome.
    if (paint) paintFailing_ = !done;
    // A paint that failed half-way still leaves the window's pixels defined.
    if (!done && paint) {
        // The painter in paintEvent was destroyed as the exception left it, so a new one can be
        // opened on the viewport.
        QPainter painter(viewport());
        painter.fillRect(static_cast<QPaintEvent*>(event)->rect(), Qt::white);
    }
    return handled;
}

// The control scrolls its own pixels through ScrollContent when it changes its view.
void QuilletHostWidget::scrollContentsBy(int dx, int dy) {
    (void)dx;
    (void)dy;
}

// Right clicks reach the control as mouse events; it asks for a menu through PopupMenu.
void QuilletHostWidget::contextMenuEvent(QContextMenuEvent* event) {
    event->ignore();
}

} // namespace quillet
