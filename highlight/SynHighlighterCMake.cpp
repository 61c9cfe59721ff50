// The CMake scanner: the routine table, the bodies of quoted and bracket arguments and bracket
// comments a line may start inside, and references counted by nesting.
#include "highlight/SynHighlighterCMake.h"

#include "highlight/SynHighlighterAscii.h"
#include "highlight/SynHighlighterWordTable.h"

namespace quillet {

namespace {

// Splits a line of CMake into coloured tokens. NextToken starts each token where the last one
// ended and picks the routine by the open range first, then, in plain code, by the first byte
// through procTable_. Routines move run_ forward and set tokenId_, from which TokenAttribute picks
// the colour. A string or bracket left open at the line end stays in range_ and count_, which
// CurrentRange packs into one value and RestoreRange unpacks. A line must therefore be scanned
// with the range in which the previous one ended.
constexpr std::string_view kCommands[] = {
    "add_compile_definitions",
    "add_compile_options",
    "add_custom_command",
    "add_custom_target",
    "add_definitions",
    "add_dependencies",
    "add_executable",
    "add_library",
    "add_link_options",
    "add_subdirectory",
    "add_test",
    "block",
    "break",
    "cmake_language",
    "cmake_minimum_required",
    "cmake_parse_arguments",
    "cmake_path",
    "cmake_policy",
    "configure_file",
    "continue",
    "define_property",
    "else",
    "elseif",
    "enable_language",
    "enable_testing",
    "endblock",
    "endforeach",
    "endfunction",
    "endif",
    "endmacro",
    "endwhile",
    "execute_process",
    "export",
    "fetchcontent_declare",
    "fetchcontent_makeavailable",
    "file",
    "find_file",
    "find_library",
    "find_package",
    "find_path",
    "find_program",
    "foreach",
    "function",
    "get_cmake_property",
    "get_directory_property",
    "get_filename_component",
    "get_property",
    "get_target_property",
    "get_test_property",
    "if",
    "include",
    "include_directories",
    "include_guard",
    "install",
    "link_directories",
    "link_libraries",
    "list",
    "macro",
    "mark_as_advanced",
    "math",
    "message",
    "option",
    "project",
    "return",
    "separate_arguments",
    "set",
    "set_directory_properties",
    "set_property",
    "set_source_files_properties",
    "set_target_properties",
    "set_tests_properties",
    "site_name",
    "source_group",
    "string",
    "target_compile_definitions",
    "target_compile_features",
    "target_compile_options",
    "target_include_directories",
    "target_link_directories",
    "target_link_libraries",
    "target_link_options",
    "target_precompile_headers",
    "target_sources",
    "try_compile",
    "try_run",
    "unset",
    "variable_watch",
    "while",
};

using ascii::IsDigit;
using ascii::IsLetter;

// ASCII only; routines that also accept bytes of 128 or more test for them separately.
constexpr bool IsWordByte(unsigned char c) {
    return IsLetter(c) || IsDigit(c) || c == '_';
}

// Commands by first letter, compared without regard to case.
const TSynWordTable<bool>& Commands() {
    // Built on the first call and shared by all highlighters. Every command maps to true, so a
    // lookup with false as its default doubles as a membership test.
    static const TSynWordTable<bool> table{{kCommands, true}};
    return table;
}

} // namespace

TSynCMakeSyn::TSynCMakeSyn() {
    commentAttri_ = MakeAttribute("Comment", clGray, fsItalic);
    keyAttri_ = MakeAttribute("Reserved word", clNone, fsBold);
    functionAttri_ = MakeAttribute("Function", clTeal);
    identifierAttri_ = MakeAttribute("Identifier");
    variableAttri_ = MakeAttribute("Variable", clPurple);
    generatorAttri_ = MakeAttribute("Generator expression", clOlive);
    stringAttri_ = MakeAttribute("String", clBlue);
    numberAttri_ = MakeAttribute("Number", clBlue);
    symbolAttri_ = MakeAttribute("Symbol");
    spaceAttri_ = MakeAttribute("Space");
    ConnectAttributes();
    // The attribute pointers have no initialisers, so they must be assigned before this list reads
    // them.
    SetStdAttributes(
        {commentAttri_, identifierAttri_, keyAttri_, stringAttri_, spaceAttri_, symbolAttri_});
    InitProcTable();
    SetBuiltInFilter(std::string(BuiltInFilter()));
}

std::string_view TSynCMakeSyn::BuiltInFilter() {
    return "CMake Files (CMakeLists.txt;*.cmake)|CMakeLists.txt;*.cmake";
}

TSynCharSet TSynCMakeSyn::IdentifierCharSet() const {
    return WordBytesAndHighBytes();
}

std::string TSynCMakeSyn::ExampleText() const {
    // Exercises the harder cases: a reference inside a string, nested generator expressions, a
    // bracket argument holding a "]]" that does not close it, and a bracket comment over two
    // lines.
    return "# CMake example\n"
           "cmake_minimum_required(VERSION 3.20)\n"
           "project(Hello LANGUAGES CXX)\n"
           "\n"
           "set(SOURCES main.cpp \"util ${PROJECT_NAME}.cpp\")\n"
           "add_executable(hello ${SOURCES})\n"
           "target_compile_options(hello PRIVATE $<$<CONFIG:Debug>:-g>)\n"
           "message(STATUS [==[raw [[text]] here]==])\n"
           "#[[ a bracket\n"
           "    comment ]]\n";
}

void TSynCMakeSyn::InitProcTable() {
    // The first matching test wins, and bytes that match none stay with SymbolProc. High bytes go
    // to IdentProc, so a UTF-8 name stays one word.
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        TProc proc = &TSynCMakeSyn::SymbolProc;
        if (c == 0)
            proc = &TSynCMakeSyn::NullProc;
        else if (IsLineBreak(ch))
            proc = &TSynCMakeSyn::LineBreakProc;
        else if (IsBlank(ch))
            proc = &TSynCMakeSyn::SpaceProc;
        else if (IsLetter(ch) || ch == '_' || ch >= 128)
            proc = &TSynCMakeSyn::IdentProc;
        else if (IsDigit(ch))
            proc = &TSynCMakeSyn::NumberProc;
        else if (ch == '#')
            proc = &TSynCMakeSyn::HashProc;
        else if (ch == '"')
            proc = &TSynCMakeSyn::QuoteProc;
        else if (ch == '[')
            proc = &TSynCMakeSyn::BracketProc;
        else if (ch == '$')
            proc = &TSynCMakeSyn::DollarProc;
        else if (ch == '\\')
            proc = &TSynCMakeSyn::BackslashProc;
        procTable_[std::size_t(c)] = proc;
    }
}

// ---- token protocol

TSynRangeValue TSynCMakeSyn::CurrentRange() const {
    // The state takes the low four bits and the count the rest: inside "[==[" the state is 2 and
    // the count 2, giving 2 + 2 * 16 = 34.
    return PackRange(range_, count_);
}

void TSynCMakeSyn::RestoreRange(TSynRangeValue value) {
    // Undoes PackRange: 34 & 15 gives state 2 and 34 >> 4 gives count 2. A state above
    // rsBracketComment falls back to rsCode, and the count is dropped for states that have no
    // bracket, so it is nonzero only while one is open.
    const auto state = std::uint32_t(value & ((1u << kStateBits) - 1));
    range_ = state <= rsBracketComment ? TRangeState(state) : rsCode;
    count_ = range_ == rsBracket || range_ == rsBracketComment
                 ? std::uint32_t((value >> kStateBits) & kMaxCount)
                 : 0;
}

void TSynCMakeSyn::ClearRange() {
    range_ = rsCode;
    count_ = 0;
}

TSynHighlighterAttributes* TSynCMakeSyn::TokenAttribute() const {
    switch (tokenId_) {
    case tkComment:
        return commentAttri_;
    case tkKey:
        return keyAttri_;
    case tkFunction:
        return functionAttri_;
    case tkIdentifier:
        return identifierAttri_;
    case tkVariable:
        return variableAttri_;
    case tkGenerator:
        return generatorAttri_;
    case tkString:
        return stringAttri_;
    case tkNumber:
        return numberAttri_;
    case tkSymbol:
        return symbolAttri_;
    case tkSpace:
        return spaceAttri_;
    default:
        return nullptr;
    }
}

void TSynCMakeSyn::NextToken() {
    tokenPos_ = run_;
    // Tested before the range, so an empty line inside a string or bracket leaves the range as it
    // was.
    if (AtEnd()) {
        tokenId_ = tkNull;
        return;
    }
    switch (range_) {
    case rsString:
        // A reference inside a string is a token of its own. ReferenceBody leaves range_ at
        // rsString, so the next call resumes the string: "util ${X}.cpp" in quotes gives a string,
        // a variable and a string.
        if (ReferenceOpener(run_) > 0)
            ReferenceBody();
        else
            StringBody();
        break;
    case rsBracket:
    case rsBracketComment:
        BracketBody(range_, count_);
        break;
    default:
        (this->*procTable_[At(run_)])();
        break;
    }
}

int TSynCMakeSyn::ReferenceOpener(int index) const {
    if (At(index) != '$' || AtEnd(index)) return 0;
    const unsigned char next = At(index + 1);
    if ((next == '{' || next == '<') && !AtEnd(index + 1)) return 2;
    // The prefixes are matched in upper case only. The result counts the '$' and the opening
    // brace: 1 + 4 for "$ENV{", 1 + 6 for "$CACHE{".
    const std::string_view rest(line_ + index + 1, std::size_t(lineLength_ - index - 1));
    if (rest.starts_with("ENV{")) return 5;
    if (rest.starts_with("CACHE{")) return 7;
    return 0;
}

int TSynCMakeSyn::BracketOpener(int index) const {
    if (At(index) != '[' || AtEnd(index)) return -1;
    int i = index + 1;
    while (!AtEnd(i) && At(i) == '=')
        ++i;
    // For "[==[" at 0, i stops at 3 and the count is 3 - 0 - 1 = 2. "[[" gives 0, a valid count,
    // which is why failure is -1.
    return !AtEnd(i) && At(i) == '[' ? i - index - 1 : -1;
}

// ---- bodies a line may start inside

// A reference up to the closer that ends it: '}' for the brace forms, '>' for a generator
// expression; nested references of either form count. A line end cuts it short.
void TSynCMakeSyn::ReferenceBody() {
    // Callers must have checked that an opener starts at run_. The loop's first pass then pushes
    // its closer, so open is not empty when back() is read.
    tokenId_ = At(run_ + 1) == '<' ? tkGenerator : tkVariable;
    // One byte per open reference: its closer.
    std::string open;
    while (!AtEnd()) {
        if (const int opener = ReferenceOpener(run_)) {
            open.push_back(At(run_ + opener - 1) == '<' ? '>' : '}');
            run_ += opener;
            continue;
        }
        const char c = line_[run_++];
        // Only the innermost closer counts: in "${A>B}" the '>' is passed over. In
        // "$<$<CONFIG:Debug>:-g>" the first '>' closes the inner expression and the last one ends
        // the token.
        if (c == open.back()) {
            open.pop_back();
            if (open.empty()) return;
        }
    }
}

// Up to and past the closing quote, or up to a reference inside; a backslash escapes the byte
// after it (and at the line end joins the next line, still inside the string).
void TSynCMakeSyn::StringBody() {
    tokenId_ = tkString;
    while (!AtEnd()) {
        const unsigned char c = At(run_);
        if (c == '\\') {
            // A backslash as the last byte moves by one only, which keeps run_ from passing the
            // line end. Elsewhere the skipped byte can neither close the string nor open a
            // reference.
            run_ += AtEnd(run_ + 1) ? 1 : 2;
        } else if (c == '"') {
            ++run_;
            range_ = rsCode;
            // Stops before the reference and leaves it to the next NextToken call. The tokenPos_
            // test prevents an empty token; after QuoteProc run_ is already one past it, so a
            // reference right behind the opening quote leaves that quote as a token of its own.
            return;
        } else if (run_ > tokenPos_ && ReferenceOpener(run_) > 0) {
            range_ = rsString;
            return;
        } else {
            ++run_;
        }
    }
    range_ = rsString;
}

// Up to and past "]", `count` '=', "]".
void TSynCMakeSyn::BracketBody(TRangeState state, std::uint32_t count) {
    tokenId_ = state == rsBracketComment ? tkComment : tkString;
    while (!AtEnd()) {
        // Only the ']' is consumed until the whole closer matches, so a second ']' can still begin
        // one: with count 2, "]]==]" fails at the first and closes from the second.
        if (At(run_++) != ']') continue;
        int i = run_;
        std::uint32_t seen = 0;
        while (!AtEnd(i) && At(i) == '=' && seen < count) {
            ++seen;
            ++i;
        }
        // The '=' count must match exactly. With count 2, "]=]" has too few, and in "]===]" the
        // scan stops after two and finds '=' instead of ']'.
        if (seen == count && !AtEnd(i) && At(i) == ']') {
            run_ = i + 1;
            range_ = rsCode;
            count_ = 0;
            return;
        }
    }
    // No closer on this line: state and count are stored so that the next line looks for the same
    // one.
    range_ = state;
    count_ = count;
}

// ---- routines of the table

void TSynCMakeSyn::NullProc() {
    // Only reached inside the line: a NUL there is an odd byte of its own.
    tokenId_ = SkipInnerNul() ? tkSymbol : tkNull;
}

void TSynCMakeSyn::SpaceProc() {
    tokenId_ = tkSpace;
    SkipBlanks();
}

void TSynCMakeSyn::LineBreakProc() {
    tokenId_ = tkSpace;
    SkipLineBreak();
}

void TSynCMakeSyn::HashProc() {
    // The bracket must follow the '#' directly; "# [[" is a line comment.
    const int equals = BracketOpener(run_ + 1);
    if (equals >= 0) {
        // Skips the '#', both '[' and the '=' between them: 3 bytes for "#[[", 5 for "#[==[".
        run_ += equals + 3;
        BracketBody(rsBracketComment, std::uint32_t(equals));
        return;
    }
    tokenId_ = tkComment;
    SkipToLineBreak();
}

void TSynCMakeSyn::QuoteProc() {
    // Without this step StringBody would take the opening quote for the closing one.
    ++run_;
    StringBody();
}

void TSynCMakeSyn::BracketProc() {
    const int equals = BracketOpener(run_);
    // A '[' that opens no bracket argument is a plain symbol.
    if (equals < 0) {
        SymbolProc();
        return;
    }
    run_ += equals + 2;
    BracketBody(rsBracket, std::uint32_t(equals));
}

void TSynCMakeSyn::DollarProc() {
    // ReferenceBody relies on this check; a lone '$' is one symbol.
    if (ReferenceOpener(run_) > 0)
        ReferenceBody();
    else
        SymbolProc();
}

// A word; before "(" it names a command, a known one or one of the project's.
void TSynCMakeSyn::IdentProc() {
    const int start = run_;
    while (!AtEnd() && (IsWordByte(At(run_)) || At(run_) >= 128))
        ++run_;
    // Looks past blanks without moving run_, so in "if (" the blank remains a token of its own.
    // The search ends with the line: a word whose "(" comes on the next line is an identifier.
    int next = run_;
    while (!AtEnd(next) && IsBlank(At(next)))
        ++next;
    if (At(next) != '(' || AtEnd(next)) {
        tokenId_ = tkIdentifier;
        return;
    }
    const std::string_view word(line_ + start, std::size_t(run_ - start));
    tokenId_ = Commands().FindIgnoringCase(word, false) ? tkKey : tkFunction;
}

// Digits and dots ("3.20"), unless letters follow, which make it a word ("2nd", "64bit").
void TSynCMakeSyn::NumberProc() {
    const int start = run_;
    while (!AtEnd() && (IsDigit(At(run_)) || At(run_) == '.'))
        ++run_;
    if (!AtEnd() && (IsWordByte(At(run_)) || At(run_) >= 128)) {
        // Rescans from the first digit as a word, so "64bit" is one token. IdentProc stops at a
        // dot, so "3.20rc1" becomes "3", "." and "20rc1".
        run_ = start;
        IdentProc();
        // Overrides IdentProc's choice, so a word that starts with a digit is not coloured as a
        // command even before "(".
        tokenId_ = tkIdentifier;
        return;
    }
    tokenId_ = tkNumber;
}

// An escape outside quotes ("\;", "\ ") is one symbol with the byte it escapes.
void TSynCMakeSyn::BackslashProc() {
    tokenId_ = tkSymbol;
    // When AtStop holds for the next position, the backslash stands alone.
    run_ += AtStop(run_ + 1) ? 1 : 2;
}

void TSynCMakeSyn::SymbolProc() {
    tokenId_ = tkSymbol;
    // Takes exactly one byte, so the scan moves on for any byte without a routine of its own, and
    // for the '[' and '$' that BracketProc and DollarProc pass on.
    ++run_;
}

} // namespace quillet
