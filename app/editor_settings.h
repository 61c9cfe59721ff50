// The settings the main window stores for its editor control; every other setting keeps the control's default.
#pragma once

#include "platform/canvas.h"
#include "platform/types.h"

namespace quillet {

class QuilletHostWidget;
class TSynEdit;
class TSynCppSyn;
class TSynCssSyn;
class TSynSQLSyn;
class TSynFreePascalSyn;
class TSynJavaSyn;
class TSynPerlSyn;
class TSynPHPSyn;
class TSynUNIXShellScriptSyn;
class TSynTeXSyn;
class TSynBatSyn;
class TSynPythonSyn;
class TSynVBSyn;
class TSynIniSyn;
class TSynXMLSyn;
class TSynHTMLSyn;
class TSynAnySyn;

namespace editor_form {

inline const TFontDesc kFont{"Courier New", 13, 0, fpFixed, fqCleartype};
constexpr int kMaxLeftChar = 32767;
constexpr int kMaxUndo = 99999999;
constexpr int kLineCount = 1; // one empty line
constexpr TColor kGutterColor = clWhite;
constexpr int kGutterWidth = 57;
constexpr int kRightGutterWidth = 0;
// The left gutter's parts, in order: marks, line numbers, changes, separator, code folding.
constexpr int kMarksPartWidth = 24;
constexpr int kLineNumberPartWidth = 17;
constexpr int kLineNumberDigitCount = 2;
constexpr int kChangesPartWidth = 4;
constexpr TColor kChangesModifiedColor = 59900; // red 252, green 233, blue 0
constexpr TColor kChangesSavedColor = clGreen;
constexpr int kSeparatorPartWidth = 2;
constexpr TColor kFoldPartMarkupForeground = clGray;

} // namespace editor_form

// The stored settings of the C and C++ highlighter component.
void ApplyHighlighterFormSettings(TSynCppSyn& cpp);
// The stored settings of the Pascal highlighter component.
void ApplyHighlighterFormSettings(TSynFreePascalSyn& pas);

// The stored settings of the style-sheet highlighter component.
void ApplyHighlighterFormSettings(TSynCssSyn& css);

// The stored settings of the SQL highlighter component.
void ApplyHighlighterFormSettings(TSynSQLSyn& sql);
// The stored settings of the Java highlighter component.
void ApplyHighlighterFormSettings(TSynJavaSyn& java);
// The stored settings of the Perl highlighter component.
void ApplyHighlighterFormSettings(TSynPerlSyn& perl);
// The stored settings of the PHP highlighter component.
void ApplyHighlighterFormSettings(TSynPHPSyn& php);
// The stored settings of the Unix shell-script highlighter component.
void ApplyHighlighterFormSettings(TSynUNIXShellScriptSyn& shell);
// The stored settings of the TeX highlighter component.
void ApplyHighlighterFormSettings(TSynTeXSyn& tex);
// The stored settings of the batch-file highlighter component.
void ApplyHighlighterFormSettings(TSynBatSyn& bat);

// The stored settings of the Python highlighter component.
void ApplyHighlighterFormSettings(TSynPythonSyn& python);

// The stored settings of the Visual Basic highlighter component.
void ApplyHighlighterFormSettings(TSynVBSyn& vb);

// The stored settings of the INI highlighter component.
void ApplyHighlighterFormSettings(TSynIniSyn& ini);

// The stored settings of the XML highlighter component.
void ApplyHighlighterFormSettings(TSynXMLSyn& xml);

// The stored settings of the HTML highlighter component.
void ApplyHighlighterFormSettings(TSynHTMLSyn& html);

// The stored settings of the Ixo component, a configurable keyword highlighter.
void ApplyHighlighterFormSettings(TSynAnySyn& ixo);

// The one place where the stored settings reach the editor control.
void ApplyEditorFormSettings(TSynEdit& editor, QuilletHostWidget& editorHost);

} // namespace quillet
