// The XML scanner: a 256-entry table of token routines; bytes that are neither blanks nor tag
// brackets are scanned by the state the tag is in.
#include "highlight/SynHighlighterXML.h"

#include <typeindex>

namespace quillet {

namespace {

constexpr bool IsNameChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == ':' || c == '_';
}

} // namespace

TSynXMLSyn::TSynXMLSyn() : TSynCustomXmlHighlighter(std::type_index(typeid(TSynXMLSyn))) {
    auto add = [this](const char* name, TColor fore, TFontStyles style) {
        TSynHighlighterAttributes* a = AddAttribute(name);
        a->SetForeground(fore);
        a->SetStyle(style);
        return a;
    };
    elementAttri_ = add("Element Name", clMaroon, fsBold);
    attributeAttri_ = add("Attribute Name", clMaroon, 0);
    nsAttributeAttri_ = add("Namespace Attribute Name", clRed, 0);
    attributeValueAttri_ = add("Attribute Value", clNavy, fsBold);
    nsAttributeValueAttri_ = add("Namespace Attribute Value", clRed, fsBold);
    textAttri_ = add("Text", clBlack, fsBold);
    cdataAttri_ = add("CDATA Section", clOlive, fsItalic);
    entityRefAttri_ = add("Entity Reference", clBlue, fsBold);
    piAttri_ = add("Processing Instruction", clBlue, 0);
    commentAttri_ = add("Comment", clGray, TFontStyles(fsBold | fsItalic));
    commentAttri_->SetBackground(clSilver);
    docTypeAttri_ = add("DOCTYPE Section", clBlue, fsItalic);
    spaceAttri_ = add("Whitespace", clNone, 0);
    symbolAttri_ = add("Symbol", clBlue, 0);
    ConnectAttributes();
    SetStdAttributes(
        {commentAttri_, attributeAttri_, elementAttri_, nullptr, spaceAttri_, symbolAttri_});
    CreateBlockConfigs();
    InitProcTable();
    ClearRange();
}

std::unique_ptr<TSynCustomFoldConfig> TSynXMLSyn::NewBlockConfig(int index) {
    auto config = TSynCustomXmlHighlighter::NewBlockConfig(index);
    config->SetEnabled(true);
    return config;
}

// Separate from IsNameChar, which the scanner uses: that one accepts a colon and no byte above
// 127, so a change to one does not alter the other.
TSynCharSet TSynXMLSyn::IdentifierCharSet() const {
    return MakeCharSet("-._", 128, 255) | MakeCharSet("", '0', '9') | MakeCharSet("", 'A', 'Z') |
           MakeCharSet("", 'a', 'z');
}

std::string TSynXMLSyn::ExampleText() const {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
           "<!DOCTYPE note SYSTEM \"note.dtd\">\r\n"
           "<!-- a short note -->\r\n"
           "<note priority=\"high &amp; urgent\">\r\n"
           "  <body><![CDATA[Ship <b>today</b>]]></body>\r\n"
           "</note>\r\n";
}

TSynHighlighterAttributes* TSynXMLSyn::TokenAttribute() const {
    switch (tokenId_) {
    case tkAposAttrValue:
    case tkQuoteAttrValue:
        return attributeValueAttri_;
    case tkAposEntityRef:
    case tkEntityRef:
    case tkQuoteEntityRef:
    case tknsAposEntityRef:
    case tknsQuoteEntityRef:
        return entityRefAttri_;
    case tkAttribute:
        return attributeAttri_;
    case tkCDATA:
        return cdataAttri_;
    case tkComment:
        return commentAttri_;
    case tkElement:
        return elementAttri_;
    case tkEqual:
    case tknsEqual:
    case tkSymbol:
        return symbolAttri_;
    case tkProcessingInstruction:
        return piAttri_;
    case tkSpace:
        return spaceAttri_;
    case tkText:
        return textAttri_;
    case tknsAposAttrValue:
    case tknsQuoteAttrValue:
        return nsAttributeValueAttri_;
    case tknsAttribute:
        return nsAttributeAttri_;
    case tkDocType:
        return docTypeAttri_;
    case tkNull:
        return nullptr;
    }
    return nullptr;
}

void TSynXMLSyn::InitProcTable() {
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        TProc proc = &TSynXMLSyn::IdentProc;
        if (ch == 0)
            proc = &TSynXMLSyn::NullProc;
        else if (IsLineBreak(ch))
            proc = &TSynXMLSyn::LineBreakProc;
        else if (IsBlank(ch))
            proc = &TSynXMLSyn::SpaceProc;
        else if (ch == '<')
            proc = &TSynXMLSyn::LessThanProc;
        else if (ch == '>')
            proc = &TSynXMLSyn::GreaterThanProc;
        procTable_[std::size_t(c)] = proc;
    }
}

void TSynXMLSyn::ClearRange() {
    TSynCustomXmlHighlighter::ClearRange();
    SetState(rsText);
}

void TSynXMLSyn::NextToken() {
    tokenPos_ = run_;
    // Tested before the state, so an empty line inside a comment or section yields tkNull and
    // keeps its state.
    if (AtEnd()) {
        tokenId_ = tkNull;
        return;
    }
    switch (State()) {
    case rsCDATA:
        SectionProc("]]>", tkCDATA, cfbtXmlCData);
        return;
    case rsComment:
        CommentProc();
        return;
    case rsProcessingInstruction:
        SectionProc("?>", tkProcessingInstruction, cfbtXmlProcess);
        return;
    case rsText:
        TextProc();
        return;
    case rsDocType:
    case rsDocTypeSquareBraces:
        DocTypeProc();
        return;
    default:
        (this->*procTable_[At(run_)])();
    }
}

// Steps over one byte and the UTF-8 continuation bytes, 0x80 to 0xBF, behind it: the pair C3 A9
// becomes one token rather than two halves.
void TSynXMLSyn::SkipOddChar() {
    ++run_;
    while (run_ < lineLength_ && At(run_) >= 0x80 && At(run_) <= 0xBF)
        ++run_;
}

void TSynXMLSyn::NullProc() {
    tokenId_ = SkipInnerNul() ? tkSymbol : tkNull;
}

void TSynXMLSyn::SpaceProc() {
    tokenId_ = tkSpace;
    SkipBlanks();
}

void TSynXMLSyn::LineBreakProc() {
    tokenId_ = tkSpace;
    SkipLineBreak();
}

// Longer openers must be tested before shorter ones: with the bare exclamation form first, a
// comment or DOCTYPE would be scanned as a tag. Comments and sections push their block at once;
// for an element the name is not read yet, so ElementProc opens or closes it.
void TSynXMLSyn::LessThanProc() {
    if (LookingAt("</")) {
        tokenId_ = tkSymbol;
        run_ += 2;
        SetState(rsCloseElement);
    } else if (LookingAt("<!--")) {
        tokenId_ = tkSymbol;
        run_ += 4;
        SetState(rsComment);
        PushXmlBlock(cfbtXmlComment);
    } else if (LookingAt("<!DOCTYPE")) {
        tokenId_ = tkDocType;
        run_ += 9;
        SetState(rsDocType);
        PushXmlBlock(cfbtXmlDocType);
    } else if (LookingAt("<![CDATA[")) {
        tokenId_ = tkCDATA;
        run_ += 9;
        SetState(rsCDATA);
        PushXmlBlock(cfbtXmlCData);
    } else if (LookingAt("<!")) {
        tokenId_ = tkSymbol;
        run_ += 2;
        SetState(rsElement);
    } else if (LookingAt("<?")) {
        tokenId_ = tkProcessingInstruction;
        run_ += 2;
        SetState(rsProcessingInstruction);
        PushXmlBlock(cfbtXmlProcess);
    } else {
        tokenId_ = tkSymbol;
        ++run_;
        SetState(rsOpenElement);
    }
}

void TSynXMLSyn::GreaterThanProc() {
    tokenId_ = tkSymbol;
    const bool selfClosing = run_ > 0 && At(run_ - 1) == '/';
    ++run_;
    SetState(rsText);
    if (selfClosing && XmlBlockOpen() && InnermostXmlBlock() == cfbtXmlNode) CloseXmlElement({});
}

void TSynXMLSyn::IdentProc() {
    switch (State()) {
    case rsElement:
    case rsCloseElement:
    case rsOpenElement:
        ElementProc();
        break;
    case rsAttribute:
        AttributeProc();
        break;
    case rsEqual:
    case rsnsEqual:
        EqualProc();
        break;
    case rsQuoteAttrValue:
    case rsnsQuoteAttrValue:
        ValueProc('"');
        break;
    case rsAposAttrValue:
    case rsnsAposAttrValue:
        ValueProc('\'');
        break;
    case rsEntityRef:
    case rsQuoteEntityRef:
    case rsnsQuoteEntityRef:
    case rsAPosEntityRef:
    case rsnsAPosEntityRef:
        EntityProc();
        break;
    default:
        // Text, comments and sections never reach the table.
        tokenId_ = tkSymbol;
        SkipOddChar();
    }
}

void TSynXMLSyn::ElementProc() {
    const int start = run_;
    if (At(run_) == '/') ++run_;
    const int nameStart = run_;
    while (run_ < lineLength_ && IsNameChar(At(run_)))
        ++run_;
    if (run_ == start) {
        // No name here: one odd character, the tag goes on.
        tokenId_ = tkSymbol;
        SkipOddChar();
        return;
    }
    tokenId_ = tkElement;
    const std::string_view name(line_ + nameStart, std::size_t(run_ - nameStart));
    const TRangeState state = State();
    // After an exclamation opener, or after a slash seen by EqualProc, the state is rsElement, and
    // no block is opened or closed.
    if (state == rsOpenElement)
        OpenXmlElement(cfbtXmlNode, name);
    else if (state == rsCloseElement)
        CloseXmlElement(name);
    SetState(rsAttribute);
}

void TSynXMLSyn::AttributeProc() {
    const unsigned char c = At(run_);
    // The closing quote of a non-empty value arrives here, since ValueProc switches to rsAttribute
    // in front of it; so does a slash that follows the element name or a value.
    if (c == '"' || c == '\'' || !IsNameChar(c)) {
        tokenId_ = tkSymbol;
        SkipOddChar();
        return;
    }
    while (run_ < lineLength_ && IsNameChar(At(run_)))
        ++run_;
    // The routine starts with run_ at tokenPos_, so the whole token is the name. The search below
    // finds xmlns anywhere in it, which covers xmlns:xs.
    const std::string_view name(line_ + tokenPos_, std::size_t(run_ - tokenPos_));
    if (name.find("xmlns") != std::string_view::npos) {
        tokenId_ = tknsAttribute;
        SetState(rsnsEqual);
    } else {
        tokenId_ = tkAttribute;
        SetState(rsEqual);
    }
}

void TSynXMLSyn::EqualProc() {
    const bool ns = State() == rsnsEqual;
    // An attribute without a value stands before the slash that ends the tag. The closing bracket
    // that follows then finds this slash behind it and closes the node.
    if (At(run_) == '/') {
        tokenId_ = tkSymbol;
        ++run_;
        SetState(rsElement);
        return;
    }
    tokenId_ = ns ? tknsEqual : tkEqual;
    // In b="x" the token is the equal sign with its quote. In b = "x" the blank ends it after the
    // equal sign, the state stays, and the quote becomes a second token that selects the value
    // state.
    while (run_ < lineLength_) {
        const unsigned char c = At(run_);
        if (c == '"' || c == '\'') {
            ++run_;
            if (c == '"')
                SetState(ns ? rsnsQuoteAttrValue : rsQuoteAttrValue);
            else
                SetState(ns ? rsnsAposAttrValue : rsAposAttrValue);
            return;
        }
        if (c <= 32 || c == '/' || c == '<' || c == '>') break;
        ++run_;
    }
}

void TSynXMLSyn::ValueProc(char quote) {
    const TRangeState state = State();
    const bool ns = state == rsnsQuoteAttrValue || state == rsnsAposAttrValue;
    const bool apos = quote == '\'';
    if (At(run_) == static_cast<unsigned char>(quote)) {
        // An empty value, or the rest of one: the closing quote is a symbol of the attribute part.
        tokenId_ = tkSymbol;
        ++run_;
        SetState(rsAttribute);
        return;
    }
    // The state is set before the call because EntityProc reads it to pick the token kind and the
    // value state to return to.
    if (At(run_) == '&') {
        SetState(apos ? (ns ? rsnsAPosEntityRef : rsAPosEntityRef)
                      : (ns ? rsnsQuoteEntityRef : rsQuoteEntityRef));
        EntityProc();
        return;
    }
    tokenId_ = apos ? (ns ? tknsAposAttrValue : tkAposAttrValue)
                    : (ns ? tknsQuoteAttrValue : tkQuoteAttrValue);
    // For "a&lt;b" the tokens are a, then &lt; from EntityProc, then b, and last the quote from
    // AttributeProc. At the end of a line the state stays, so the value can go on.
    while (run_ < lineLength_) {
        const unsigned char c = At(run_);
        if (c == static_cast<unsigned char>(quote)) {
            SetState(rsAttribute);
            return;
        }
        if (c == '&') {
            SetState(apos ? (ns ? rsnsAPosEntityRef : rsAPosEntityRef)
                          : (ns ? rsnsQuoteEntityRef : rsQuoteEntityRef));
            return;
        }
        ++run_;
    }
}

void TSynXMLSyn::EntityProc() {
    ++run_; // the ampersand
    // A reference such as &amp; is taken with its semicolon; a blank, a control byte or the line
    // end also stops it, so an ampersand before a blank is a token of one byte.
    while (run_ < lineLength_ && At(run_) > 32) {
        if (At(run_++) == ';') break;
    }
    switch (State()) {
    case rsQuoteEntityRef:
        tokenId_ = tkQuoteEntityRef;
        SetState(rsQuoteAttrValue);
        break;
    case rsnsQuoteEntityRef:
        tokenId_ = tknsQuoteEntityRef;
        SetState(rsnsQuoteAttrValue);
        break;
    case rsAPosEntityRef:
        tokenId_ = tkAposEntityRef;
        SetState(rsAposAttrValue);
        break;
    case rsnsAPosEntityRef:
        tokenId_ = tknsAposEntityRef;
        SetState(rsnsAposAttrValue);
        break;
    default:
        tokenId_ = tkEntityRef;
        SetState(rsText);
    }
}

void TSynXMLSyn::TextProc() {
    const unsigned char first = At(run_);
    // Control bytes such as tabs, line breaks and NUL go to the table. A space is 32 and stays
    // part of the text, as does a closing bracket.
    if (first < 32 || first == '<') {
        (this->*procTable_[first])();
        return;
    }
    if (first == '&') {
        SetState(rsEntityRef);
        EntityProc();
        return;
    }
    tokenId_ = tkText;
    while (run_ < lineLength_) {
        const unsigned char c = At(run_);
        if (c < 32 || c == '<') return;
        if (c == '&') {
            // Set for the next call, which reaches EntityProc through the table and IdentProc;
            // that returns to rsText.
            SetState(rsEntityRef);
            return;
        }
        ++run_;
    }
}

void TSynXMLSyn::CommentProc() {
    if (LookingAt("-->")) {
        tokenId_ = tkSymbol;
        run_ += 3;
        SetState(rsText);
        PopXmlBlockOf(cfbtXmlComment);
        return;
    }
    tokenId_ = tkComment;
    const std::size_t end = LineText().find("-->", std::size_t(run_));
    // Stops in front of the closer, which becomes a symbol on the next call. Without one, the rest
    // of the line is comment, and the state and the block stay open.
    run_ = end == std::string::npos ? lineLength_ : int(end);
}

void TSynXMLSyn::SectionProc(std::string_view closer, TtkTokenKind kind,
                             TXmlCodeFoldBlockType type) {
    tokenId_ = kind;
    // Without a closer the state and the block stay open for the next line. With one, the closer
    // belongs to the same token, unlike in a comment.
    if (!SkipPastCloser(closer)) return;
    SetState(rsText);
    PopXmlBlockOf(type);
}

void TSynXMLSyn::DocTypeProc() {
    tokenId_ = tkDocType;
    while (run_ < lineLength_) {
        const unsigned char c = At(run_++);
        // The state is read anew for each byte, as the loop itself changes it. A closing angle
        // bracket between [ and ] belongs to an inner declaration and is passed over; ] leads back
        // to rsDocType, where the next one ends the section.
        if (State() == rsDocTypeSquareBraces) {
            if (c == ']') SetState(rsDocType);
        } else if (c == '[') {
            SetState(rsDocTypeSquareBraces);
        } else if (c == '>') {
            SetState(rsText);
            PopXmlBlockOf(cfbtXmlDocType);
            return;
        }
    }
}

} // namespace quillet
