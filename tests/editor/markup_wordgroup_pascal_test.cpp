// The keyword pair framed around the caret in ordinary Pascal: procedures with local sections,
// classes with visibility sections, records, case, try blocks, units and programs.
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterPas.h"
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using namespace quillet;
using namespace quillet::test;

namespace {

const char* const kUnit = R"(unit Shapes;

interface

type
  TShape = class
  private
    FName: string;
  protected
    FSize: Integer;
  public
    constructor Create(const AName: string);
    procedure Draw; virtual;
  end;

  TPlain = class
    FValue: Integer;
  end;

  TPoint2 = record
    X, Y: Integer;
  end;

  TNode = class(TObject)
  strict private
    FNext: TNode;
  public
    property Next: TNode read FNext;
  end;

implementation

procedure Later; forward;

constructor TShape.Create(const AName: string);
begin
  FName := AName;
end;

procedure TShape.Draw;
type
  TKind = (kSmall, kLarge);
const
  Limit = 10;
var
  i: Integer;
  k: TKind;
begin
  k := kSmall;
  for i := 1 to Limit do
    case i of
      1: k := kLarge;
    else
      k := kSmall;
    end;
  try
    WriteLn(FName);
  finally
    WriteLn('done');
  end;
end;

function Twice(X: Integer): Integer;
var
  R: Integer;
begin
  try
    R := X * 2;
  except
    R := 0;
  end;
  repeat
    R := R - 1;
  until R < 0;
  Result := R;
end;

procedure Later;
begin
end;

end.
)";

const char* const kProgram = R"(program Demo;

procedure Greet;
var
  S: string;
begin
  S := 'hi';
  WriteLn(S);
end;

begin
  Greet;
end.
)";

// A place in the text named by a fragment around it: `|` marks the caret, `[word]` a framed word.
// Each fragment, its marks removed, occurs exactly once in the text.
struct TSpot {
    int line;   // 1-based
    int column; // 1-based byte column of the mark (of the word's first byte)
    int length; // of the bracketed word; 0 for the caret
};

TSpot Locate(const std::string& text, std::string fragment) {
    const std::size_t mark = fragment.find_first_of("|[");
    EXPECT_NE(mark, std::string::npos) << fragment;
    int length = 0;
    if (fragment[mark] == '[') {
        // The closing bracket is erased first because it lies to the right of the mark, which
        // keeps the mark's index valid for the erase below. For "[end]." the brackets are at 0 and
        // 4, giving a length of 4 - 0 - 1 = 3.
        const std::size_t close = fragment.find(']', mark);
        length = int(close - mark - 1);
        fragment.erase(close, 1);
    }
    fragment.erase(mark, 1);
    const std::size_t at = text.find(fragment);
    EXPECT_NE(at, std::string::npos) << fragment;
    // Searching again from one byte further on finds a second occurrence, which would make the
    // place ambiguous.
    EXPECT_EQ(text.find(fragment, at + 1), std::string::npos) << "not unique: " << fragment;
    const std::size_t pos = at + mark;
    // The line number is one more than the count of newlines before the mark.
    const int line = 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(pos), '\n'));
    // The search starts one byte before the mark so that a mark standing on a newline still
    // belongs to the line which that newline ends. Position 0 is handled apart, since pos - 1
    // would wrap around there. On the first line no newline is found and the column counts from
    // the start of the text.
    const std::size_t lineStart = text.rfind('\n', pos == 0 ? 0 : pos - 1);
    const int column =
        int(pos - (lineStart == std::string::npos || pos == 0 ? 0 : lineStart + 1)) + 1;
    return {line, column, length};
}

// Turns a word's place into a string such as "6:begin", so that a failed comparison shows readable
// words. The end column is exclusive: columns 1 to 6 give five bytes. The line must exist in the
// text. The column is not part of the result, so equal words on one line would look the same.
std::string Describe(const std::string& text, int line, int startColumn, int endColumn) {
    std::size_t start = 0;
    for (int l = 1; l < line; ++l)
        start = text.find('\n', start) + 1;
    return std::to_string(line) + ":" +
           text.substr(start + std::size_t(startColumn - 1), std::size_t(endColumn - startColumn));
}

struct TCase {
    const char* name;
    const char* text;
    const char* caret;
    std::vector<const char*> framed;
    // GoogleTest finds this overload by argument lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const TCase& c, std::ostream* out) { *out << c.name; }
};

class PascalWordGroup : public ::testing::TestWithParam<TCase> {};

// Each case puts the caret at its mark and compares the framed words with the bracketed ones. Both
// sides pass through Describe, so line and word are checked together.
TEST_P(PascalWordGroup, FramesTheKeywordsOfTheBlockAtTheCaret) {
    const TCase& c = GetParam();
    const std::string text = c.text;
    // The host is declared before the control that refers to it, so it is destroyed after it.
    TFakeHost host;
    TSynEdit edit{host};
    host.SetClientSize(640, 480);
    edit.Resize();
    TSynFreePascalSyn pas;
    edit.SetHighlighter(&pas);
    edit.SetText(text);

    const TSpot caret = Locate(text, c.caret);
    // From a line with no keyword: a caret moving within the framed words keeps the group it had.
    edit.SetLogicalCaretXY({1, 2});
    ASSERT_TRUE(edit.MarkupWordGroup().Words().empty());
    // The caret takes x before y, hence column first, while TSpot lists the line first.
    edit.SetLogicalCaretXY({caret.column, caret.line});

    std::vector<std::string> expected;
    for (const char* word : c.framed) {
        const TSpot spot = Locate(text, word);
        expected.push_back(Describe(text, spot.line, spot.column, spot.column + spot.length));
    }
    std::vector<std::string> framed;
    // The cell columns can serve as byte columns here because both texts are plain ASCII without
    // tabs. The vectors are compared element by element, so the framed words must come in the
    // order the case lists them, which is text order.
    for (const auto& w : edit.MarkupWordGroup().Words())
        framed.push_back(Describe(text, w.lineNo, w.startCellX, w.endCellX));
    EXPECT_EQ(framed, expected);
    // The highlighter is declared after the control and is destroyed before it, so it is detached
    // here while both still exist.
    edit.SetHighlighter(nullptr);
}

// With the caret on the opening keyword the whole group is expected; with the caret on a later
// word, the group starts at the nearest part. For the try block, "try" gives try, finally and end,
// while "finally" gives finally and end. An empty list means that nothing is framed. A fragment
// for an end carries the line before it, because "end;" alone occurs many times.
const TCase kCases[] = {
    // A procedure: its keyword, its body's begin and its own end, whatever local sections come
    // between.
    {"procedure with a local var section, caret on procedure",
     kProgram,
     "|procedure Greet",
     {"[procedure] Greet", "[begin]\n  S :=", "WriteLn(S);\n[end];"}},
    {"procedure with a local var section, caret on its begin",
     kProgram,
     "be|gin\n  S :=",
     {"[begin]\n  S :=", "WriteLn(S);\n[end];"}},
    {"procedure with a local var section, caret on its end",
     kProgram,
     "WriteLn(S);\n|end;",
     {"[begin]\n  S :=", "WriteLn(S);\n[end];"}},
    {"main program begin", kProgram, "|begin\n  Greet", {"[begin]\n  Greet", "[end]."}},
    {"main program end", kProgram, "e|nd.", {"[begin]\n  Greet", "[end]."}},
    {"program keyword", kProgram, "|program", {"[program] Demo", "[begin]\n  Greet", "[end]."}},
    {"method with type, const and var sections",
     kUnit,
     "|procedure TShape.Draw;",
     {"[procedure] TShape.Draw;", "[begin]\n  k := kSmall", "WriteLn('done');\n  end;\n[end];"}},
    {"method body begin",
     kUnit,
     "|begin\n  k := kSmall",
     {"[begin]\n  k := kSmall", "WriteLn('done');\n  end;\n[end];"}},
    {"method body end",
     kUnit,
     "WriteLn('done');\n  end;\n|end;",
     {"[begin]\n  k := kSmall", "WriteLn('done');\n  end;\n[end];"}},
    {"constructor",
     kUnit,
     "con|structor TShape.Create",
     {"[constructor] TShape.Create", "[begin]\n  FName", "FName := AName;\n[end];"}},
    {"function with a local var section",
     kUnit,
     "|function Twice",
     {"[function] Twice", "[begin]\n  try\n    R", "Result := R;\n[end];"}},
    // Classes: `class` and the class's own `end`, never a visibility keyword.
    {"class with sections, caret on class",
     kUnit,
     "TShape = |class",
     {"TShape = [class]", "virtual;\n  [end];"}},
    {"class with sections, caret on its end",
     kUnit,
     "virtual;\n  e|nd;",
     {"TShape = [class]", "virtual;\n  [end];"}},
    {"class with sections, caret on private", kUnit, "  |private", {}},
    {"class with sections, caret on public", kUnit, "  pub|lic\n    constructor", {}},
    {"class without sections",
     kUnit,
     "TPlain = |class",
     {"TPlain = [class]", "FValue: Integer;\n  [end];"}},
    {"class without sections, caret on its end",
     kUnit,
     "FValue: Integer;\n  |end;",
     {"TPlain = [class]", "FValue: Integer;\n  [end];"}},
    {"class with strict private, caret on class",
     kUnit,
     "TNode = |class(TObject)",
     {"TNode = [class](TObject)", "read FNext;\n  [end];"}},
    {"class with strict private, caret on its end",
     kUnit,
     "read FNext;\n  |end;",
     {"TNode = [class](TObject)", "read FNext;\n  [end];"}},
    {"record", kUnit, "= |record", {"= [record]", "X, Y: Integer;\n  [end];"}},
    {"record end", kUnit, "X, Y: Integer;\n  en|d;", {"= [record]", "X, Y: Integer;\n  [end];"}},
    {"case", kUnit, "|case i of", {"[case] i of", "k := kSmall;\n    [end];"}},
    {"case end", kUnit, "k := kSmall;\n    |end;", {"[case] i of", "k := kSmall;\n    [end];"}},
    {"try with finally, caret on try",
     kUnit,
     "|try\n    WriteLn",
     {"[try]\n    WriteLn", "[finally]", "WriteLn('done');\n  [end];"}},
    {"try with finally, caret on finally",
     kUnit,
     "fin|ally",
     {"[finally]", "WriteLn('done');\n  [end];"}},
    {"try with except, caret on try",
     kUnit,
     "|try\n    R :=",
     {"[try]\n    R :=", "[except]", "R := 0;\n  [end];"}},
    {"try with except, caret on its end",
     kUnit,
     "R := 0;\n  |end;",
     {"[except]", "R := 0;\n  [end];"}},
    // Unit and its sections are not among the framed kinds.
    {"unit keyword", kUnit, "|unit", {}},
    {"unit's final end", kUnit, "begin\nend;\n\n|end.", {}},
    {"procedure declared forward", kUnit, "|procedure Later; forward;", {}},
    {"repeat", kUnit, "|repeat", {"[repeat]", "R := R - 1;\n  [until]"}},
    {"until", kUnit, "un|til", {"[repeat]", "R := R - 1;\n  [until]"}},
    {"interface section keyword", kUnit, "|interface", {}},
};

// Every entry becomes a test of its own with a fresh host and control, so no caret or group
// carries over from one case to the next.
INSTANTIATE_TEST_SUITE_P(Cases, PascalWordGroup, ::testing::ValuesIn(kCases));

} // namespace
