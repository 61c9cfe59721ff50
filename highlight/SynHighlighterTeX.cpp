// The TeX scanner: a 256-entry table of token routines. Nothing runs on to the next line: math
// mode shows only as its dollar signs.
#include "highlight/SynHighlighterTeX.h"

namespace quillet {

namespace {

// Bytes a control word runs over (besides its opening backslash).
constexpr bool IsControlWordByte(unsigned char c) {
    return c == ' ' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '\\' || c == '_' ||
           c == '`' || c == '|' || c >= 127;
}

} // namespace

TSynTeXSyn::TSynTeXSyn() {
    commentAttri_ = MakeAttribute("Comment", clTeal, 0, clNone);
    textAttri_ = MakeAttribute("Text", clBlack, 0, clNone);
    mathmodeAttri_ = MakeAttribute("Math Mode", clOlive, fsBold, clNone);
    spaceAttri_ = MakeAttribute("Space", clNone, 0, clWhite);
    controlSequenceAttri_ = MakeAttribute("TeX Command", clBlue, fsBold, clWhite);
    bracketAttri_ = MakeAttribute("Square Bracket", clPurple, 0, clNone);
    braceAttri_ = MakeAttribute("Round Bracket", clRed, fsBold, clNone);
    ConnectAttributes();
    SetStdAttributes({commentAttri_, nullptr, nullptr, nullptr, spaceAttri_, nullptr});
    InitProcTable();
    SetBuiltInFilter("TeX Files (*.tex)|*.tex");
}

TSynCharSet TSynTeXSyn::IdentifierCharSet() const {
    return AsciiWordBytes();
}

std::string TSynTeXSyn::ExampleText() const {
    return "\\documentclass[a4paper]{article}\n"
           "% TeX sample source\n"
           "\\begin{document}\n"
           "$$ E=mc^2 $$\n"
           "\\(\\LaTeX\\) and \\TeX\\ are typesetting systems.\n"
           "\\end{document}\n";
}

void TSynTeXSyn::InitProcTable() {
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        TProc proc = c < 0x80 ? &TSynTeXSyn::AsciiTextProc : &TSynTeXSyn::TextProc;
        if (c == 0)
            proc = &TSynTeXSyn::NullProc;
        else if (IsBlank(ch) || IsLineBreak(ch))
            proc = &TSynTeXSyn::SpaceProc;
        else if (ch == '%')
            proc = &TSynTeXSyn::CommentProc;
        else if (ch == '$')
            proc = &TSynTeXSyn::MathModeProc;
        else if (ch == '{' || ch == '}')
            proc = &TSynTeXSyn::BraceProc;
        else if (ch == '[' || ch == ']')
            proc = &TSynTeXSyn::BracketProc;
        else if (ch == '\\')
            proc = &TSynTeXSyn::ControlSequenceProc;
        procTable_[std::size_t(c)] = proc;
    }
}

// ---- token protocol

TSynHighlighterAttributes* TSynTeXSyn::TokenAttribute() const {
    switch (tokenId_) {
    case tkBrace:
        return braceAttri_;
    case tkBracket:
        return bracketAttri_;
    case tkSpace:
        return spaceAttri_;
    case tkText:
        return textAttri_;
    case tkComment:
        return commentAttri_;
    case tkControlSequence:
        return controlSequenceAttri_;
    case tkMathMode:
        return mathmodeAttri_;
    default:
        return nullptr;
    }
}

void TSynTeXSyn::NextToken() {
    tokenPos_ = run_;
    // Running text is one token per character: take the common ASCII letter without the call.
    const unsigned char c = At(run_);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        tokenId_ = tkText;
        ++run_;
        return;
    }
    (this->*procTable_[c])();
}

// ---- routines of the table

void TSynTeXSyn::NullProc() {
    tokenId_ = SkipInnerNul() ? tkText : tkNull;
}

void TSynTeXSyn::SpaceProc() {
    tokenId_ = tkSpace;
    SkipBlanksOrLineBreak();
}

void TSynTeXSyn::CommentProc() {
    tokenId_ = tkComment;
    SkipToLineBreak();
}

void TSynTeXSyn::MathModeProc() {
    tokenId_ = tkMathMode;
    ++run_;
}

void TSynTeXSyn::BraceProc() {
    tokenId_ = tkBrace;
    ++run_;
}

void TSynTeXSyn::BracketProc() {
    tokenId_ = tkBracket;
    ++run_;
}

// A control word runs over letters (and a few more bytes) and stops before a digit, a control
// byte, a special character or a blank; a backslash with one special character is a control
// symbol.
void TSynTeXSyn::ControlSequenceProc() {
    tokenId_ = tkControlSequence;
    for (;;) {
        const unsigned char c = At(run_);
        if (c < 32 || (c >= '0' && c <= '9')) return;
        if (IsControlWordByte(c)) {
            ++run_;
            if (At(run_) == ' ') return;
            continue;
        }
        // The opening backslash is always taken first, so run_ - 1 lies inside the token.
        if (line_[run_ - 1] == '\\') ++run_;
        return;
    }
}

// Most text is ASCII: one byte, one token, without looking for a UTF-8 sequence.
void TSynTeXSyn::AsciiTextProc() {
    tokenId_ = tkText;
    ++run_;
}

void TSynTeXSyn::TextProc() {
    tokenId_ = tkText;
    SkipUtf8Char();
}

} // namespace quillet
