// The makefile scanner: the start of each line decides how its rest reads (recipe, rule,
// assignment, directive, define body), then a routine table takes the tokens; references are
// counted by nesting, and a continued line hands its open depth to the next one.
#include "highlight/SynHighlighterMake.h"

namespace quillet {

namespace {

// Words after which the line reads on as an assignment or rule.
constexpr std::string_view kPrefixDirectives[] = {"export", "override", "private", "unexport",
                                                  "else"};
// Words after which the line is plain text with references.
constexpr std::string_view kOtherDirectives[] = {"include", "-include", "sinclude", "ifeq",
                                                 "ifneq",   "ifdef",    "ifndef",   "endif",
                                                 "define",  "endef",    "undefine", "vpath"};

// Parentheses and braces share one depth count, so both kinds raise and lower the same number.
constexpr bool IsOpener(unsigned char c) {
    return c == '(' || c == '{';
}
constexpr bool IsCloser(unsigned char c) {
    return c == ')' || c == '}';
}

} // namespace

TSynMakeSyn::TSynMakeSyn() {
    commentAttri_ = MakeAttribute("Comment", clGray, fsItalic);
    targetAttri_ = MakeAttribute("Target", clNavy, fsBold);
    identifierAttri_ = MakeAttribute("Identifier", clNavy);
    variableAttri_ = MakeAttribute("Variable", clPurple);
    directiveAttri_ = MakeAttribute("Directive", clNone, fsBold);
    recipeAttri_ = MakeAttribute("Recipe");
    symbolAttri_ = MakeAttribute("Symbol");
    textAttri_ = MakeAttribute("Text");
    spaceAttri_ = MakeAttribute("Space");
    ConnectAttributes();
    SetStdAttributes(
        {commentAttri_, identifierAttri_, directiveAttri_, nullptr, spaceAttri_, symbolAttri_});
    InitProcTable();
    SetBuiltInFilter(std::string(BuiltInFilter()));
}

std::string_view TSynMakeSyn::BuiltInFilter() {
    return "Makefiles (Makefile;GNUmakefile;makefile;*.mk;*.mak)|"
           "Makefile;GNUmakefile;makefile;*.mk;*.mak";
}

TSynCharSet TSynMakeSyn::IdentifierCharSet() const {
    return WordBytesAndHighBytes() | MakeCharSet(".-");
}

// The OBJECTS line ends in a backslash, so the sample also runs through a range carried from one
// line to the next.
std::string TSynMakeSyn::ExampleText() const {
    return "# Makefile example\n"
           "CC ?= cc\n"
           "SOURCES := $(wildcard src/*.c)\n"
           "OBJECTS = $(SOURCES:.c=.o) \\\n"
           "          extra.o\n"
           "\n"
           "ifeq ($(DEBUG),1)\n"
           "CFLAGS += -g\n"
           "endif\n"
           "\n"
           "all: program\n"
           "\n"
           "program: $(OBJECTS)\n"
           "\t$(CC) -o $@ $^\n"
           "\n"
           "%.o: %.c\n"
           "\t$(CC) $(CFLAGS) -c $< -o $@\n";
}

void TSynMakeSyn::InitProcTable() {
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end. A byte that matches no case below keeps TextProc, so no slot stays null for
    // NextToken to call through.
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        TProc proc = &TSynMakeSyn::TextProc;
        if (c == 0)
            proc = &TSynMakeSyn::NullProc;
        else if (IsLineBreak(ch))
            proc = &TSynMakeSyn::LineBreakProc;
        else if (IsBlank(ch))
            proc = &TSynMakeSyn::SpaceProc;
        else if (ch == '$')
            proc = &TSynMakeSyn::DollarProc;
        else if (ch == '#')
            proc = &TSynMakeSyn::HashProc;
        else if (ch == ';')
            proc = &TSynMakeSyn::SemicolonProc;
        procTable_[std::size_t(c)] = proc;
    }
}

// ---- token protocol

TSynRangeValue TSynMakeSyn::CurrentRange() const {
    // The one count field above the state bits holds either depth, and range_ tells which. An
    // rsValue line with two brackets open packs to 1 | 2 << 4 = 33. The value describes the next
    // line only once NextToken has reached the line end and set range_.
    return PackRange(range_, range_ == rsDefine ? defineDepth_ : refDepth_);
}

void TSynMakeSyn::RestoreRange(TSynRangeValue value) {
    // This undoes PackRange: 33 gives state 1 and count 2.
    const auto state = std::uint32_t(value & ((1u << kStateBits) - 1));
    const auto count = std::uint32_t((value >> kStateBits) & kMaxCount);
    // A state above rsDefine falls back to rsCode. So does rsDefine with a count of 0, since a
    // define body needs at least one open define.
    range_ = state <= rsDefine ? TRangeState(state) : rsCode;
    if (range_ == rsDefine && count == 0) range_ = rsCode;
    defineDepth_ = range_ == rsDefine ? count : 0;
    // Only continued value and recipe lines carry an open reference, so a count beside rsCode or
    // rsComment is dropped.
    refDepth_ = range_ == rsValue || range_ == rsRecipe ? count : 0;
}

void TSynMakeSyn::ClearRange() {
    range_ = rsCode;
    defineDepth_ = 0;
    refDepth_ = 0;
}

TSynHighlighterAttributes* TSynMakeSyn::TokenAttribute() const {
    switch (tokenId_) {
    case tkComment:
        return commentAttri_;
    case tkTarget:
        return targetAttri_;
    case tkIdentifier:
        return identifierAttri_;
    case tkVariable:
        return variableAttri_;
    case tkDirective:
        return directiveAttri_;
    case tkRecipe:
        return recipeAttri_;
    case tkSymbol:
        return symbolAttri_;
    case tkText:
        return textAttri_;
    case tkSpace:
        return spaceAttri_;
    // tkNull, the end of the line, has no attribute, so callers must expect a null pointer here.
    default:
        return nullptr;
    }
}

void TSynMakeSyn::BeginLine(std::string_view text, int index) {
    TSynCustomHighlighter::BeginLine(text, index);
    PointAtLine();
    // ReadLineStart sorts the line by the range the line before left, and NextToken depends on the
    // fields it sets, so the order must hold. On return the first token is already current.
    ReadLineStart();
    NextToken();
}

int TSynMakeSyn::DirectiveAt(int index) const {
    const std::string_view rest(line_ + index, std::size_t(lineLength_ - index));
    auto match = [&](std::string_view word) -> int {
        if (!rest.starts_with(word)) return 0;
        const int end = index + int(word.size());
        // The word must end here: "includes" is no directive, while "ifeq(" is one because "(" may
        // follow directly.
        if (!AtStop(end) && !IsBlank(At(end)) && At(end) != '(') return 0;
        // "include := x" sets a variable of that name.
        int next = end;
        while (!AtStop(next) && IsBlank(At(next)))
            ++next;
        const unsigned char c = At(next);
        if (!AtStop(next) &&
            (c == '=' || ((c == ':' || c == '?' || c == '+' || c == '!') && At(next + 1) == '=')))
            return 0;
        return int(word.size());
    };
    for (std::string_view word : kPrefixDirectives)
        if (const int n = match(word)) return n;
    for (std::string_view word : kOtherDirectives)
        if (const int n = match(word)) return n;
    return 0;
}

// Resets what belongs to a single line, then picks part_ from range_. Continued lines return early
// without looking for directives or an operator, and they keep refDepth_ so that NextToken can go
// on inside an open reference.
void TSynMakeSyn::ReadLineStart() {
    lineDone_ = false;
    opPos_ = -1;
    opLen_ = 0;
    ruleLine_ = false;
    directiveEnd_ = 0;
    opensDefine_ = false;
    closesDefine_ = false;
    switch (range_) {
    case rsComment:
        part_ = ptComment;
        return;
    case rsRecipe:
        part_ = ptRecipe;
        return;
    case rsValue:
        part_ = ptValue;
        return;
    case rsDefine: {
        refDepth_ = 0;
        int i = 0;
        while (!AtStop(i) && IsBlank(At(i)))
            ++i;
        const int n = DirectiveAt(i);
        // Without a directive n is 0 and the word is empty, which leads to the body case below.
        // Other directives, such as ifeq, land there too and stay body text.
        const std::string_view word(line_ + i, std::size_t(n));
        // The flag only marks the line; NextToken lowers the depth at its end. The rest reads as a
        // value, so a "#" after endef starts a comment, which it would not do in the body.
        if (word == "endef") {
            closesDefine_ = true;
            directiveEnd_ = i + n;
            part_ = ptValue;
        } else if (word == "define") {
            opensDefine_ = true;
            directiveEnd_ = i + n;
            part_ = ptVerbatim;
        } else {
            part_ = At(0) == '\t' && !AtEnd(0) ? ptRecipe : ptVerbatim;
        }
        return;
    }
    case rsCode:
        break;
    }
    refDepth_ = 0;
    // The tab is tested before the directives, so an indented "include x" is a recipe line.
    if (At(0) == '\t' && !AtEnd(0)) {
        part_ = ptRecipe;
        return;
    }
    int i = 0;
    // Prefix words may stack up before another directive. In "override define X" the first pass
    // moves i to 8, the second finds define at 9 and sets directiveEnd_ to 15, so NextToken shows
    // both words as directives.
    for (;;) {
        while (!AtStop(i) && IsBlank(At(i)))
            ++i;
        const int n = DirectiveAt(i);
        if (n == 0) break;
        const std::string_view word(line_ + i, std::size_t(n));
        directiveEnd_ = i + n;
        i += n;
        bool prefix = false;
        for (std::string_view p : kPrefixDirectives)
            prefix = prefix || word == p;
        if (!prefix) {
            opensDefine_ = word == "define";
            part_ = ptValue;
            return;
        }
    }
    // The search starts after the prefix words, so "export CC = x" yields CC as the name. A line
    // without an operator, such as "export CC", has no name part and reads as a value.
    FindOperator(i);
    part_ = opPos_ >= 0 ? ptName : ptValue;
}

// The first operator outside a reference wins. In "$(X:.c=.o): y" the colon at 3 and the "=" at 6
// lie inside the brackets, so opPos_ becomes 10. In "all: CC=x" the colon makes the line a rule
// and the "=" stays in the value.
void TSynMakeSyn::FindOperator(int from) {
    int depth = 0;
    for (int i = from; !AtStop(i);) {
        const unsigned char c = At(i);
        if (depth > 0) {
            if (IsOpener(c))
                ++depth;
            else if (IsCloser(c))
                --depth;
            ++i;
            continue;
        }
        if (c == '$') {
            // The step of two below passes the opener, so the depth is set to 1 by hand. The same
            // step takes "$$" and one-character names whole, which keeps "$:" from being read as a
            // rule colon.
            if (IsOpener(At(i + 1)) && !AtStop(i + 1)) depth = 1;
            i += 2;
            continue;
        }
        if (c == '\\' && At(i + 1) == '#') {
            i += 2;
            continue;
        }
        if (c == '#') return;
        if (c == '=') {
            opPos_ = i;
            opLen_ = 1;
            return;
        }
        if ((c == '?' || c == '+' || c == '!') && At(i + 1) == '=') {
            opPos_ = i;
            opLen_ = 2;
            return;
        }
        if (c == ':') {
            int colons = 1;
            while (At(i + colons) == ':' && !AtStop(i + colons))
                ++colons;
            opPos_ = i;
            // "::=" counts two colons and gets length 3. Without a "=" behind the colons the line
            // is a rule.
            if (At(i + colons) == '=' && colons <= 3) {
                opLen_ = colons + 1; // :=  ::=  :::=
            } else {
                opLen_ = std::min(colons, 2); // a rule, or a double-colon rule
                ruleLine_ = true;
            }
            return;
        }
        ++i;
    }
}

// A backslash pair stands for itself, so only an odd number at the end continues the line: one
// does, two do not, three do. Line break bytes are stepped over first, as the text may still hold
// them.
bool TSynMakeSyn::EndsContinued() const {
    int end = lineLength_;
    while (end > 0 && IsLineBreak(static_cast<unsigned char>(line_[end - 1])))
        --end;
    int backslashes = 0;
    while (end - backslashes > 0 && line_[end - backslashes - 1] == '\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

void TSynMakeSyn::NextToken() {
    tokenPos_ = run_;
    if (AtEnd()) {
        // NextToken may be called again at the line end. Without this guard a second call would
        // count the same define or endef twice.
        if (!lineDone_) {
            // The line is done: what the next one starts in.
            lineDone_ = true;
            // Define lines are settled before continuation is looked at, so a trailing backslash
            // changes nothing there. With depth 1, a nested define gives 2, its endef 1, and the
            // outer endef 0, which returns to rsCode.
            if (range_ == rsDefine || opensDefine_) {
                if (closesDefine_ && defineDepth_ > 0) --defineDepth_;
                if (opensDefine_ && defineDepth_ < kMaxCount) ++defineDepth_;
                range_ = defineDepth_ > 0 ? rsDefine : rsCode;
                refDepth_ = 0;
            } else if (EndsContinued()) {
                // part_ is read as it stands at the end of the line, not the start: a rule whose
                // ";" began a recipe continues as rsRecipe. refDepth_ is kept for values and
                // recipes, so "A = $(wildcard \" hands on depth 1.
                range_ = part_ == ptComment ? rsComment : part_ == ptRecipe ? rsRecipe : rsValue;
                if (range_ == rsComment) refDepth_ = 0;
            } else {
                range_ = rsCode;
                refDepth_ = 0;
            }
        }
        tokenId_ = tkNull;
        return;
    }
    // An open reference takes precedence over everything else, since a continued line may begin in
    // the middle of one.
    if (refDepth_ > 0) {
        ReferenceBody();
        return;
    }
    if (run_ < directiveEnd_) {
        if (IsBlank(At(run_))) {
            SpaceProc();
        } else {
            tokenId_ = tkDirective;
            // The run ends at a blank or "(", and the line below holds it to the end DirectiveAt
            // measured: 4 for "ifeq($(A),1)".
            SkipRun([](unsigned char c) { return !IsBlank(c) && c != '('; });
            if (run_ > directiveEnd_) run_ = directiveEnd_;
        }
        return;
    }
    if (part_ == ptComment) {
        if (IsLineBreak(At(run_))) {
            LineBreakProc();
            return;
        }
        tokenId_ = tkComment;
        SkipToLineBreak();
        return;
    }
    // The equality test works because tokens in the name part end exactly at opPos_: TextRun stops
    // there, and references are stepped over the same way as in FindOperator.
    if (part_ == ptName && run_ == opPos_) {
        tokenId_ = tkSymbol;
        run_ += opLen_;
        part_ = ptValue;
        return;
    }
    // Recipes bypass the table, so "#" and ";" stay part of the recipe text. Only blanks at the
    // very start of the line become a space token.
    if (part_ == ptRecipe) {
        const unsigned char c = At(run_);
        if (c == '$')
            DollarProc();
        else if (IsLineBreak(c))
            LineBreakProc();
        else if (run_ == 0 && IsBlank(c))
            SpaceProc();
        else
            TextRun(tkRecipe);
        return;
    }
    (this->*procTable_[At(run_)])();
}

// ---- routines of the table

void TSynMakeSyn::NullProc() {
    // Only reached inside the line: a NUL there is an ordinary byte of text.
    TextProc();
}

void TSynMakeSyn::SpaceProc() {
    tokenId_ = tkSpace;
    SkipBlanks();
}

void TSynMakeSyn::LineBreakProc() {
    tokenId_ = tkSpace;
    SkipLineBreak();
}

// $(...) and ${...} with what they nest; $@, $<, $^ and every other one-character name; "$$"
// is a dollar sign of the text around it.
void TSynMakeSyn::DollarProc() {
    const unsigned char next = At(run_ + 1);
    const TtkTokenKind around = part_ == ptRecipe ? tkRecipe : tkText;
    if (AtStop(run_ + 1)) {
        tokenId_ = around;
        ++run_;
        return;
    }
    if (next == '$') {
        // TextRun takes the byte it stands on without looking at it, so stepping to the second "$"
        // keeps that one from opening a reference.
        ++run_;
        TextRun(around);
        return;
    }
    if (IsOpener(next)) {
        run_ += 2;
        refDepth_ = 1;
        ReferenceBody();
        return;
    }
    tokenId_ = tkVariable;
    // The name is skipped as a whole UTF-8 character, so a token never ends between its bytes.
    ++run_;
    SkipUtf8Char();
}

// Up to and past the closer that brings the depth to 0, or to the line end.
void TSynMakeSyn::ReferenceBody() {
    // refDepth_ must be above 0 on entry, or the unsigned decrement would wrap. DollarProc enters
    // with 1, NextToken with the depth carried over. Plain brackets count too: "$(f (a))" goes 1,
    // 2, 1, 0 and ends at the last one.
    tokenId_ = tkVariable;
    while (!AtEnd()) {
        const unsigned char c = At(run_++);
        if (IsOpener(c)) {
            // The cap is the largest count PackRange can store.
            if (refDepth_ < kMaxCount) ++refDepth_;
        } else if (IsCloser(c)) {
            if (--refDepth_ == 0) return;
        }
    }
}

void TSynMakeSyn::HashProc() {
    if (part_ == ptVerbatim) {
        TextProc();
        return;
    }
    tokenId_ = tkComment;
    SkipToLineBreak();
    // NextToken reads this at the line end, where a trailing backslash then continues the comment.
    part_ = ptComment;
}

// After a rule's prerequisites, ";" starts a recipe on the same line.
void TSynMakeSyn::SemicolonProc() {
    if (part_ == ptValue && ruleLine_) {
        tokenId_ = tkSymbol;
        ++run_;
        part_ = ptRecipe;
        return;
    }
    TextProc();
}

void TSynMakeSyn::TextProc() {
    // ruleLine_ is already known while the name is read, because FindOperator ran ahead over the
    // line.
    TextRun(part_ == ptName ? (ruleLine_ ? tkTarget : tkIdentifier) : tkText);
}

// The byte at the position, then up to what the part stops at: a reference, a blank, the
// operator, a comment, a rule's ";" (a recipe run takes its blanks along, and any run "$$").
void TSynMakeSyn::TextRun(TtkTokenKind kind) {
    tokenId_ = kind;
    const bool recipe = kind == tkRecipe;
    // Taking a byte before any test means each call moves on, even when it starts on a byte that
    // would stop it, such as a ";" outside a rule.
    do {
        if (At(run_) == '\\' && At(run_ + 1) == '#' && !AtEnd(run_ + 1) && !recipe)
            run_ += 2;
        else
            ++run_;
        if (AtStop(run_)) return;
        const unsigned char c = At(run_);
        if (c == '$') {
            if (At(run_ + 1) != '$' || AtStop(run_ + 1)) return;
            ++run_; // "$$" is a dollar sign of the text
            continue;
        }
        if (recipe) continue;
        if (IsBlank(c)) return;
        // The name part needs no test for "#", since FindOperator gives up at an unescaped one and
        // the line then has no name part.
        if (part_ == ptName && run_ == opPos_) return;
        if (part_ == ptValue && (c == '#' || (c == ';' && ruleLine_))) return;
    } while (true);
}

} // namespace quillet
