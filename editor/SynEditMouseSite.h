// What mouse input asks of its control: the area and its measures, scrolling, the gutters, the
// link layer, the commands and events a click runs, and the caret, selection and text it moves.
#pragma once

#include "editor/SynEditKeyCmds.h"
#include "editor/SynEditMouseCmds.h"
#include "editor/SynEditTypes.h"
#include "platform/types.h"

#include <functional>
#include <string_view>

namespace quillet {

class TControlHost;
class TSynEditCaret;
class TSynEditMarkupCtrlMouseLink;
class TSynEditSelection;
class TSynEditStringList;
class TSynEditStrings;

class TSynEditMouseSite {
public:
    virtual ~TSynEditMouseSite() = default;

    // -- the area and its measures
    [[nodiscard]] virtual TControlHost& Host() const = 0;
    [[nodiscard]] virtual TSynEditorOptions Options() const = 0;
    [[nodiscard]] virtual TSynEditorOptions2 MouseOptions2() const = 0;
    [[nodiscard]] virtual int TextAreaLeft(bool withGap) const = 0;
    [[nodiscard]] virtual int CharWidth() const = 0;
    [[nodiscard]] virtual int LineHeight() const = 0;
    [[nodiscard]] virtual int MouseVisibleRows() const = 0;
    // The (physical column, line) and the (byte column, line) under client pixels.
    [[nodiscard]] virtual TPoint MouseCellAt(int x, int y) const = 0;
    [[nodiscard]] virtual TPoint MouseTextPositionAt(int x, int y) const = 0;

    // -- scrolling while dragging
    [[nodiscard]] virtual int MouseTopLine() const = 0;
    virtual void MouseSetTopLine(int lineNo) = 0;
    [[nodiscard]] virtual int MouseLeftColumn() const = 0;
    virtual void MouseSetLeftColumn(int cellX) = 0;

    // -- gutters, the link layer, commands and events
    // A press or release in a gutter; true when an action ran. Fills info.newCaretCell.y.
    virtual bool MouseGutterAction(TSynEditMouseActionInfo& info) = 0;
    virtual bool MouseGutterHandleAction(const TSynEditMouseAction& action,
                                         TSynEditMouseActionInfo& info) = 0;
    [[nodiscard]] virtual TSynEditMarkupCtrlMouseLink& MouseLink() = 0;
    // Tells the application of a click on the link; false when nobody listens.
    virtual bool MouseClickLink(TMouseButton button, TShiftState shift, int x, int y) = 0;
    // Offers the context menu request to the application first; handled says it took it.
    virtual void MouseContextPopup(TPoint clientPoint, bool& handled) = 0;
    virtual void MouseRunCommand(TSynEditorCommand command) = 0;
    virtual void MouseSelectWordAt(TPoint bytePoint) = 0;
    virtual bool MousePastePrimary(const std::function<void()>& beforePaste) = 0;
    // The primary selection's owner did not answer a middle click: nothing was pasted.
    virtual void MouseReportNoAnswer() = 0;
    virtual void MouseOfferPrimary() = 0;
    // Runs work under the control's paint lock: the view is painted once, after it.
    virtual void RunUnderPaintLock(const std::function<void()>& work) = 0;

    // -- the text side: lines, caret and selection
    [[nodiscard]] virtual TSynEditStrings& TextView() = 0;
    [[nodiscard]] virtual TSynEditStringList& TextBuffer() = 0;
    [[nodiscard]] virtual TSynEditCaret& Caret() = 0;
    [[nodiscard]] virtual TSynEditSelection& BlockSelection() = 0;
    [[nodiscard]] virtual bool MouseReadOnly() const = 0;
    virtual void MouseMoveCaretTo(TPoint cell) = 0;
    virtual void MouseSetLogicalCaret(TPoint bytePoint) = 0;
    virtual void MouseSetCaretAndSelection(TPoint caretByteXY, TPoint startByteXY, TPoint endByteXY,
                                           TSynSelectionMode mode) = 0;
    virtual void MouseSetSelText(TSynSelectionMode pasteMode, std::string_view text) = 0;
};

} // namespace quillet
