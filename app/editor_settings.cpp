// Applies the main window's stored editor settings.
#include "app/editor_settings.h"

#include "editor/SynEdit.h"
#include "highlight/SynHighlighterBat.h"
#include "highlight/SynHighlighterCpp.h"
#include "highlight/SynHighlighterCss.h"
#include "highlight/SynHighlighterSQL.h"
#include "highlight/SynHighlighterPas.h"
#include "highlight/SynHighlighterJava.h"
#include "highlight/SynHighlighterPHP.h"
#include "highlight/SynHighlighterPerl.h"
#include "highlight/SynHighlighterTeX.h"
#include "highlight/SynHighlighterUNIXShellScript.h"
#include "highlight/SynHighlighterIni.h"
#include "highlight/SynHighlighterPython.h"
#include "highlight/SynHighlighterVB.h"
#include "highlight/SynHighlighterXML.h"
#include "highlight/SynHighlighterHTML.h"
#include "highlight/SynHighlighterAny.h"
#include "platform/qt/hostwidget.h"

namespace quillet {

// Gives the syntax highlighters and the editor control the values that the main window stores for
// them. The overloads are picked by highlighter type; they switch the component off and set
// whatever colours, file filter or language options are stored for it, leaving the rest at the
// defaults. ApplyEditorFormSettings does the same for the control, its Qt host and its gutters.
// The window calls an overload right after creating the highlighter it belongs to, and the
// editor's function last.
void ApplyHighlighterFormSettings(TSynCppSyn& cpp) {
    // Stored disabled, as every component; nothing consults the flag.
    cpp.SetEnabled(false);
    // The pointers lead to the highlighter's own attributes, so the loop changes them in place.
    // Backgrounds and font styles are not touched.
    const std::pair<TSynHighlighterAttributes*, TColor> foregrounds[] = {
        {cpp.AsmAttri(), clMaroon},    {cpp.CommentAttri(), clGray},  {cpp.DirecAttri(), clGreen},
        {cpp.KeyAttri(), clBlue},      {cpp.NumberAttri(), clPurple}, {cpp.StringAttri(), clPurple},
        {cpp.SymbolAttri(), clRed},
    };
    for (const auto& [attribute, color] : foregrounds) attribute->SetForeground(color);
    // The part before the bar is the label, the part after it the patterns. This list is separate
    // from the extension table in TQuillet::SetHighlightLang, which picks the highlighter: ".hh"
    // is found here but not there, ".cxx" there but not here.
    cpp.SetDefaultFilter("Fichiers C++ (*.c,*.cpp,*.h,*.hpp,*.hh)|*.c;*.cpp;*.h;*.hpp;*.hh");
}

// No colours are stored for style sheets, so the highlighter's built-in ones stay.
void ApplyHighlighterFormSettings(TSynCssSyn& css) {
    css.SetEnabled(false);
    css.SetDefaultFilter("Fichiers de styles (*.css)|*.css");
}

void ApplyHighlighterFormSettings(TSynSQLSyn& sql) {
    sql.SetEnabled(false);
    // The dialect decides which words count as keywords.
    sql.SetSQLDialect(sqlSybase);
    sql.SetDefaultFilter("Fichiers SQL (*.sql)|*.sql");
}

void ApplyHighlighterFormSettings(TSynFreePascalSyn& pas) {
    pas.SetEnabled(false);
    const std::pair<TSynHighlighterAttributes*, TColor> foregrounds[] = {
        {pas.AsmAttri(), clMaroon},   {pas.CommentAttri(), clGray},   {pas.KeyAttri(), clBlue},
        {pas.NumberAttri(), clOlive}, {pas.StringAttri(), clOlive},   {pas.SymbolAttri(), clRed},
        {pas.CaseLabelAttri(), clNavy}, {pas.DirectiveAttri(), clRed},
    };
    for (const auto& [attribute, color] : foregrounds) attribute->SetForeground(color);
    pas.SetCompilerMode(pcmObjFPC);
    // Set after the compiler mode, so this value stands whatever the mode implies. With nesting,
    // `{ a { b } c }` is one comment that ends at the last brace.
    pas.SetNestedComments(true);
}

void ApplyHighlighterFormSettings(TSynJavaSyn& java) {
    java.SetEnabled(false);
    java.SetDefaultFilter("Fichiers Java (*.java)|*.java");
}

void ApplyHighlighterFormSettings(TSynPerlSyn& perl) {
    perl.SetEnabled(false);
    perl.SetDefaultFilter("Fichiers Perl (*.pl,*.pm,*.cgi)|*.pl;*.pm;*.cgi");
}

void ApplyHighlighterFormSettings(TSynPHPSyn& php) {
    php.SetEnabled(false);
    php.SetDefaultFilter("Fichiers PHP (*.php,*.php3,*.phtml,*.inc)|*.php;*.php3;*.phtml;*.inc");
}

void ApplyHighlighterFormSettings(TSynUNIXShellScriptSyn& shell) {
    shell.SetEnabled(false);
    shell.SetDefaultFilter("Scripts shell UNIX (*.sh)|*.sh");
}

void ApplyHighlighterFormSettings(TSynTeXSyn& tex) {
    tex.SetEnabled(false);
    tex.SetDefaultFilter("Fichiers TeX (*.tex)|*.tex");
}

void ApplyHighlighterFormSettings(TSynBatSyn& bat) {
    bat.SetEnabled(false);
    bat.SetDefaultFilter("Scripts MS-DOS (*.bat;*.cmd)|*.bat;*.cmd");
}

void ApplyHighlighterFormSettings(TSynPythonSyn& python) {
    python.SetEnabled(false);
    // Three colours are replaced; the remaining attributes keep theirs.
    python.KeyAttri()->SetForeground(clBlue);
    python.NumberAttri()->SetForeground(clOlive);
    python.StringAttri()->SetForeground(clOlive);
    python.SetDefaultFilter("Fichiers Python (*.py)|*.py");
}

void ApplyHighlighterFormSettings(TSynVBSyn& vb) {
    // No colours and no filter are stored: the built-in ones stay.
    vb.SetEnabled(false);
}

void ApplyHighlighterFormSettings(TSynIniSyn& ini) {
    ini.SetEnabled(false);
    ini.SetDefaultFilter("Fichiers INI (*.ini)|*.ini");
}

void ApplyHighlighterFormSettings(TSynXMLSyn& xml) {
    xml.SetEnabled(false);
    // Going by index reaches all attributes without naming them. The setting says where a frame is
    // drawn; no frame colour is given here.
    for (int i = 0; i < xml.AttributeCount(); ++i)
        xml.AttributeAt(i)->SetFrameEdges(TSynFrameEdges::sfeAround);
    xml.SetWantBracesParsed(false);
    xml.SetDefaultFilter("Documents XML (*.xml,*.xsd,*.xsl,*.xslt,*.dtd)|*.xml;*.xsd;*.xsl;*.xslt;*.dtd");
}

void ApplyHighlighterFormSettings(TSynHTMLSyn& html) {
    html.SetEnabled(false);
    for (int i = 0; i < html.AttributeCount(); ++i)
        html.AttributeAt(i)->SetFrameEdges(TSynFrameEdges::sfeAround);
    html.SetDefaultFilter("Documents HTML (*.htm,*.html)|*.htm;*.html");
}

// Neither colours nor a filter are set here: this general highlighter takes its set-up from
// ApplyIxoConfiguration.
void ApplyHighlighterFormSettings(TSynAnySyn& ixo) {
    ixo.SetEnabled(false);
    ApplyIxoConfiguration(ixo);
}

// Expects `editor` to be built on `editorHost`. It also replaces the control's text, so it belongs
// to the construction of the window, before a file is loaded.
void ApplyEditorFormSettings(TSynEdit& editor, QuilletHostWidget& editorHost) {
    editorHost.setFrameShape(QFrame::NoFrame); // BorderStyle = bsNone
    editor.SetBorderStyle(bsNone);
    editor.SetFont(editor_form::kFont);
    editor.SetInsertCaret(ctBlock); // a block caret in insert mode as well
    editor.SetMaxLeftChar(editor_form::kMaxLeftChar);
    // So high that memory, not the count, limits undo in practice.
    editor.SetMaxUndo(editor_form::kMaxUndo);
    editor.SetScrollBars(ssAutoBoth);
    editor.SetBracketHighlightStyle(sbhsBoth);
    // No beautifier is stored: the control's own indents with blanks, eoAutoIndent on by default.
    // One empty line, as the form stores it; loading it is not an edit.
    editor.Lines().SetText("\n");
    // The stored gutters: the left one white with its five parts, the right one empty and 0 wide.
    {
        TSynGutter& gutter = editor.Gutter();
        // The inner block exists for this guard: it lives from before the first gutter change
        // until the last part is set.
        TSynGutterChangeGuard lock(gutter);
        gutter.SetColor(editor_form::kGutterColor);
        // The widths set below add up to 24 + 17 + 4 + 2 = 47, which leaves 10 of the 57 pixels
        // for the code folding part, whose width is not set here.
        gutter.SetWidth(editor_form::kGutterWidth); // auto-size computes the same
        editor.RightGutter().SetWidth(editor_form::kRightGutterWidth);
        // PartOf gives null when the gutter has no part of that type; its settings are then
        // skipped, here and for the parts below.
        if (auto* marks = gutter.PartOf<TSynGutterMarks>()) marks->SetWidth(editor_form::kMarksPartWidth);
        if (auto* numbers = gutter.PartOf<TSynGutterLineNumber>()) {
            numbers->SetWidth(editor_form::kLineNumberPartWidth);
            // clNone stands for no colour of its own, so the numbers do not bring a background
            // that differs from the gutter's.
            numbers->MarkupInfo().SetBackground(clNone);
            numbers->MarkupInfo().SetForeground(clNone);
            numbers->SetDigitCount(editor_form::kLineNumberDigitCount);
            numbers->SetShowOnlyLineNumbersMultiplesOf(1);
            numbers->SetZeroStart(false);
            numbers->SetLeadingZeros(false);
            numbers->MouseActions().Clear();
        }
        if (auto* changes = gutter.PartOf<TSynGutterChanges>()) {
            changes->SetWidth(editor_form::kChangesPartWidth);
            // TColor holds red in the lowest byte: 59900 = 233 * 256 + 252, thus green 233 and red
            // 252.
            changes->SetModifiedColor(editor_form::kChangesModifiedColor);
            changes->SetSavedColor(editor_form::kChangesSavedColor);
        }
        if (auto* separator = gutter.PartOf<TSynGutterSeparator>()) separator->SetWidth(editor_form::kSeparatorPartWidth);
        if (auto* fold = gutter.PartOf<TSynGutterCodeFolding>()) {
            fold->MarkupInfo().SetBackground(clNone);
            fold->MarkupInfo().SetForeground(editor_form::kFoldPartMarkupForeground);
        }
    }
}

} // namespace quillet
