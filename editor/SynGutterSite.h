// What the gutter and its parts ask of their control: the window, the drawer, rows and lines,
// folds, marks, repaints and clicks; a fake of it paints a gutter without a control.
#pragma once

#include "editor/SynEditMouseCmds.h"
#include "editor/SynEditRowMap.h"
#include "platform/canvas.h"
#include "platform/host.h"

#include <functional>

namespace quillet {

class TheTextDrawer;
class TSynBookMarkOpt;
class TSynEditFoldedView;
class TSynEditMarkList;
class TSynEditStringList;
class TSynGutterBase;

class TSynGutterSite {
public:
    virtual ~TSynGutterSite() = default;

    // -- the window and the drawing
    [[nodiscard]] virtual TControlHost& Host() const = 0;
    [[nodiscard]] virtual TheTextDrawer& GutterDrawer() = 0;
    // The text colour, for parts whose own colour is clNone.
    [[nodiscard]] virtual TColor GutterFontColor() const = 0;
    [[nodiscard]] virtual int LineHeight() const = 0;

    // -- rows, folds and marks
    [[nodiscard]] virtual const TSynEditRowMap& GutterRows() const = 0;
    [[nodiscard]] virtual TSynEditFoldedView& GutterFolds() = 0;
    [[nodiscard]] virtual TSynEditMarkList& GutterMarks() = 0;
    [[nodiscard]] virtual const TSynBookMarkOpt& GutterMarkOptions() const = 0;

    // -- the text side: the line store (line states, fold captions, line-count signals),
    // its line count and the caret's line
    [[nodiscard]] virtual TSynEditStringList& GutterLineStore() = 0;
    [[nodiscard]] virtual int GutterLineCount() const = 0;
    [[nodiscard]] virtual int GutterCaretLine() const = 0;
    // Calls handler after each move of the caret to another line, until removed by owner.
    virtual void AddCaretLineHandler(const void* owner, std::function<void()> handler) = 0;
    virtual void RemoveCaretLineHandler(const void* owner) = 0;

    // -- what the gutter asks back
    // Lines are 1-based text lines.
    virtual void InvalidateGutterLines(int firstLineNo, int lastLineNo) = 0;
    // Runs work under the control's paint lock: the view is painted once, after it.
    virtual void RunUnderPaintLock(const std::function<void()>& work) = 0;
    // The gutter-click action ran; info.newCaretCell.y is the clicked line.
    virtual void GutterClicked(TSynGutterBase& gutter, const TSynEditMouseActionInfo& info) = 0;
};

} // namespace quillet
