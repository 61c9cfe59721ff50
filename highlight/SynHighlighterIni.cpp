// The INI scanner: a 256-entry table of token routines, most of which act differently in the
// first column of a line.
#include "highlight/SynHighlighterIni.h"

namespace quillet {

namespace {

constexpr bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

constexpr bool IsLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Bytes without a routine of their own: letters, most punctuation and everything from 127 up.
constexpr bool IsTextChar(unsigned char c) {
    return c > 32 && !IsDigit(c) && c != '"' && c != '\'' && c != ';' && c != '=' && c != '[';
}

constexpr bool IsNumberChar(unsigned char c) {
    return IsDigit(c) || c == '.' || c == 'E' || c == 'e';
}

} // namespace

TSynIniSyn::TSynIniSyn() {
    commentAttri_ = AddAttribute("Comment");
    commentAttri_->SetForeground(clGreen);
    commentAttri_->SetStyle(fsItalic);
    textAttri_ = AddAttribute("Text");
    sectionAttri_ = AddAttribute("Section");
    sectionAttri_->SetStyle(fsBold);
    keyAttri_ = AddAttribute("Key");
    keyAttri_->SetForeground(clBlue);
    numberAttri_ = AddAttribute("Number");
    spaceAttri_ = AddAttribute("Space");
    stringAttri_ = AddAttribute("String");
    symbolAttri_ = AddAttribute("Symbol");
    symbolAttri_->SetForeground(clRed);
    ConnectAttributes();
    SetStdAttributes({commentAttri_, nullptr, keyAttri_, stringAttri_, spaceAttri_, symbolAttri_});
    InitProcTable();
    SetBuiltInFilter(std::string(BuiltInFilter()));
}

std::string_view TSynIniSyn::BuiltInFilter() {
    return "INI Files (*.ini)|*.ini";
}

TSynCharSet TSynIniSyn::IdentifierCharSet() const {
    return WordBytesAndHighBytes();
}

std::string TSynIniSyn::ExampleText() const {
    return "; Settings of the example program\n"
           "[Window]\n"
           "Width=640\n"
           "Height = 480\n"
           "Title=\"Main window\"\n";
}

void TSynIniSyn::InitProcTable() {
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        TProc proc = &TSynIniSyn::TextProc;
        if (c == 0)
            proc = &TSynIniSyn::NullProc;
        else if (ch == '\n' || ch == '\r')
            proc = &TSynIniSyn::LineBreakProc;
        else if (IsBlank(ch))
            proc = &TSynIniSyn::SpaceProc;
        else if (ch == '[')
            proc = &TSynIniSyn::BracketProc;
        else if (ch == ';')
            proc = &TSynIniSyn::SemicolonProc;
        else if (ch == '=')
            proc = &TSynIniSyn::EqualProc;
        else if (ch == '"' || ch == '\'')
            proc = &TSynIniSyn::StringProc;
        else if (IsDigit(ch))
            proc = &TSynIniSyn::NumberProc;
        procTable_[std::size_t(c)] = proc;
    }
}

// ---- token protocol

TSynHighlighterAttributes* TSynIniSyn::TokenAttribute() const {
    switch (tokenId_) {
    case tkComment:
        return commentAttri_;
    case tkText:
    case tkUnknown:
        return textAttri_;
    case tkSection:
        return sectionAttri_;
    case tkKey:
        return keyAttri_;
    case tkNumber:
        return numberAttri_;
    case tkSpace:
        return spaceAttri_;
    case tkString:
        return stringAttri_;
    case tkSymbol:
        return symbolAttri_;
    default:
        return nullptr;
    }
}

void TSynIniSyn::NextToken() {
    tokenPos_ = run_;
    (this->*procTable_[static_cast<unsigned char>(At(run_))])();
}

// ---- routines of the table

void TSynIniSyn::NullProc() {
    if (run_ >= lineLength_) {
        tokenId_ = tkNull;
        return;
    }
    // A NUL byte inside the line is an odd character: it begins a key like any other in the
    // first column and is a byte of text elsewhere.
    if (run_ == 0) {
        KeyBody();
        return;
    }
    tokenId_ = tkText;
    ++run_;
}

void TSynIniSyn::SpaceProc() {
    tokenId_ = tkSpace;
    SkipBlanks();
}

void TSynIniSyn::LineBreakProc() {
    tokenId_ = tkSpace;
    SkipLineBreak();
}

void TSynIniSyn::BracketProc() {
    if (run_ != 0) {
        tokenId_ = tkText;
        ++run_;
        return;
    }
    tokenId_ = tkSection;
    SkipPast(']');
}

void TSynIniSyn::SemicolonProc() {
    if (run_ != 0) {
        tokenId_ = tkText;
        ++run_;
        return;
    }
    tokenId_ = tkComment;
    ++run_;
    SkipToLineBreak();
}

void TSynIniSyn::EqualProc() {
    tokenId_ = tkSymbol;
    ++run_;
}

void TSynIniSyn::StringProc() {
    tokenId_ = tkString;
    const char quote = line_[run_];
    if (At(run_ + 1) == quote && At(run_ + 2) == quote) run_ += 2;
    SkipPast(quote);
}

void TSynIniSyn::NumberProc() {
    if (run_ == 0) {
        KeyBody();
        return;
    }
    tokenId_ = tkNumber;
    SkipRun(IsNumberChar);
    if (IsLetter(static_cast<unsigned char>(At(run_)))) TextBody();
}

void TSynIniSyn::TextProc() {
    if (run_ == 0) {
        KeyBody();
        return;
    }
    TextBody();
}

// ---- bodies

// Up to the first "=", blanks before it included.
void TSynIniSyn::KeyBody() {
    tokenId_ = tkKey;
    do
        ++run_;
    while (!AtStop(run_) && line_[run_] != '=');
}

// From the byte at the position on; continuation bytes are text bytes already.
void TSynIniSyn::TextBody() {
    tokenId_ = tkText;
    SkipRun(IsTextChar);
}

} // namespace quillet
