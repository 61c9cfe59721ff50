// The HTML scanner: a 256-entry table of token routines; tag names are looked up by the sum of
// their letters, entities in text by exact match in table order.
#include "highlight/SynHighlighterHTML.h"

#include <span>
#include <typeindex>
#include <vector>

namespace quillet {

namespace {

// Splits HTML into tokens with a state kept in the range, so comments, ASP blocks and tags may run
// over lines. In rsText, TextProc collects text up to a '<' or a known entity; '<' leads to rsKey,
// where TagNameProc reads the name and moves on to rsParam. There '=' switches to rsValue for one
// value and '>' returns to rsText. Tag names are classified through a table keyed by TagKey, and
// they also open and close the elements used for folding. entityIndex_ carries a matched entity
// from TextProc to AmpersandProc.
constexpr std::string_view kOpeningTags[] = {
    "A",        "B",          "DD",        "I",        "H1",       "H2",       "H3",
    "H4",       "H5",         "H6",        "DL",       "P",        "KBD",      "Q",
    "BIG",      "EM",         "HEAD",      "S",        "BR",       "DEL",      "LI",
    "U",        "ABBR",       "DFN",       "DT",       "TD",       "AREA",     "HR",
    "BASE",     "CODE",       "OL",        "TH",       "EMBED",    "IMG",      "COL",
    "MAP",      "DIR",        "LABEL",     "UL",       "DIV",      "CITE",     "THEAD",
    "TR",       "META",       "PRE",       "TABLE",    "TT",       "VAR",      "INS",
    "SUB",      "FRAME",      "WBR",       "BODY",     "LINK",     "LEGEND",   "BLINK",
    "PARAM",    "NOBR",       "SAMP",      "SPAN",     "FORM",     "IFRAME",   "HTML",
    "MENU",     "XMP",        "FONT",      "OBJECT",   "SUP",      "SMALL",    "NOEMBED",
    "LAYER",    "SPACER",     "SELECT",    "CENTER",   "TBODY",    "TITLE",    "KEYGEN",
    "ADDRESS",  "APPLET",     "ILAYER",    "NEXTID",   "TFOOT",    "CAPTION",  "INPUT",
    "FIELDSET", "MARQUEE",    "STYLE",     "BASEFONT", "BGSOUND",  "STRIKE",   "COMMENT",
    "ISINDEX",  "SCRIPT",     "SERVER",    "FRAMESET", "ACRONYM",  "OPTION",   "LISTING",
    "NOLAYER",  "NOFRAMES",   "BUTTON",    "STRONG",   "TEXTAREA", "MULTICOL", "COLGROUP",
    "NOSCRIPT", "BLOCKQUOTE", "PLAINTEXT", "!DOCTYPE",
};

// Opening tags without a closing form.
constexpr std::string_view kUnclosedTags[] = {
    "!DOCTYPE", "AREA",   "BASE",  "BASEFONT",  "BGSOUND", "BR",     "COL",
    "FRAME",    "HR",     "IMG",   "INPUT",     "ISINDEX", "KEYGEN", "LINK",
    "META",     "NEXTID", "PARAM", "PLAINTEXT", "SPACER",  "WBR",
};

// Each of these is in kUnclosedTags too, but the lists serve different ends: that one decides
// whether "/NAME" is a known tag, this one whether TagNameProc leaves out the element when the
// mode is not XHTML.
constexpr std::string_view kVoidTags[] = {"BR",    "AREA",     "HR",     "BASE", "IMG",
                                          "COL",   "META",     "FRAME",  "LINK", "PARAM",
                                          "INPUT", "BASEFONT", "ISINDEX"};

// Matched with case, as "&Agrave;" and "&agrave;" are different characters. A sequence that is not
// listed, such as "&hellip;", stays part of the plain text. Positions matter only while a match is
// pending in entityIndex_.
constexpr std::string_view kEntities[] = {
    "&amp;",    "&lt;",     "&gt;",     "&quot;",   "&trade;",  "&nbsp;",   "&copy;",   "&reg;",
    "&Agrave;", "&Aacute;", "&Acirc;",  "&Atilde;", "&Auml;",   "&Aring;",  "&AElig;",  "&Ccedil;",
    "&Egrave;", "&Eacute;", "&Ecirc;",  "&Euml;",   "&Igrave;", "&Iacute;", "&Icirc;",  "&Iuml;",
    "&ETH;",    "&Ntilde;", "&Ograve;", "&Oacute;", "&Ocirc;",  "&Otilde;", "&Ouml;",   "&Oslash;",
    "&Ugrave;", "&Uacute;", "&Ucirc;",  "&Uuml;",   "&Yacute;", "&THORN;",  "&szlig;",  "&agrave;",
    "&aacute;", "&acirc;",  "&atilde;", "&auml;",   "&aring;",  "&aelig;",  "&ccedil;", "&egrave;",
    "&eacute;", "&ecirc;",  "&euml;",   "&igrave;", "&iacute;", "&icirc;",  "&iuml;",   "&eth;",
    "&ntilde;", "&ograve;", "&oacute;", "&ocirc;",  "&otilde;", "&ouml;",   "&oslash;", "&ugrave;",
    "&uacute;", "&ucirc;",  "&uuml;",   "&yacute;", "&thorn;",  "&yuml;",   "&iexcl;",  "&cent;",
    "&pound;",  "&curren;", "&yen;",    "&brvbar;", "&sect;",   "&uml;",    "&ordf;",   "&laquo;",
    "&shy;",    "&macr;",   "&deg;",    "&plusmn;", "&sup2;",   "&sup3;",   "&acute;",  "&micro;",
    "&middot;", "&cedil;",  "&sup1;",   "&ordm;",   "&raquo;",  "&frac14;", "&frac12;", "&frac34;",
    "&iquest;", "&times;",  "&divide",  "&euro;",   "&#9;",     "&#127;",   "&#128;",   "&#129;",
    "&#130;",   "&#131;",   "&#132;",   "&ldots;",  "&#134;",   "&#135;",   "&#136;",   "&#137;",
    "&#138;",   "&#139;",   "&#140;",   "&#141;",   "&#142;",   "&#143;",   "&#144;",   "&#152;",
    "&#153;",   "&#154;",   "&#155;",   "&#156;",   "&#157;",   "&#158;",   "&#159;",   "&#161;",
    "&#162;",   "&#163;",   "&#164;",   "&#165;",   "&#166;",   "&#167;",   "&#168;",   "&#170;",
    "&#175;",   "&#176;",   "&#177;",   "&#178;",   "&#180;",   "&#181;",   "&#183;",   "&#184;",
    "&#185;",   "&#186;",   "&#188;",   "&#189;",   "&#190;",   "&#191;",   "&#215;",
};
// A comma left out between two literals would join them silently; the counts catch that. They have
// to be changed along with the lists.
static_assert(std::size(kEntities) == 151);
static_assert(std::size(kOpeningTags) == 109);

// One more than the largest key in the table: "/BLOCKQUOTE" gives 122 + 121 = 243. TagTable
// indexes its buckets without a check, so a new tag with a larger key needs a larger size.
constexpr int kTagTableSize = 244;

constexpr bool IsLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Letters of a tag name compare by their key value, so case does not matter.
constexpr unsigned char Upper(unsigned char c) {
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}

// Names still have to be compared in full after the key lookup, because different names can share
// a key.
bool SameTag(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(static_cast<unsigned char>(a[i])) != Upper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A linear search, used only while TagTable is being built.
bool Contains(std::span<const std::string_view> list, std::string_view name) {
    for (std::string_view entry : list)
        if (SameTag(entry, name)) return true;
    return false;
}

// One known name. A closing form is an entry of its own, stored with its leading slash and with
// isVoid false.
struct TKnownTag {
    std::string name;
    bool isVoid;
};

const std::vector<std::vector<TKnownTag>>& TagTable() {
    // Built on the first call and shared by all instances afterwards; the bucket number is the
    // TagKey of the name.
    static const auto table = [] {
        std::vector<std::vector<TKnownTag>> buckets(kTagTableSize);
        for (std::string_view tag : kOpeningTags) {
            buckets[std::size_t(TSynHTMLSyn::TagKey(tag))].push_back(
                {std::string(tag), Contains(kVoidTags, tag)});
            // Tags without a closing form get no "/" entry, so "</br>" is looked up under key 142,
            // not found there, and shown as an unknown word.
            if (!Contains(kUnclosedTags, tag)) {
                const std::string closing = "/" + std::string(tag);
                buckets[std::size_t(TSynHTMLSyn::TagKey(closing))].push_back({closing, false});
            }
        }
        return buckets;
    }();
    return table;
}

} // namespace

TSynHTMLSyn::TSynHTMLSyn() : TSynCustomXmlHighlighter(std::type_index(typeid(TSynHTMLSyn))) {
    andAttri_ = AddAttribute("Escape ampersand");
    andAttri_->SetStyle(fsBold);
    andAttri_->SetForeground(clLime);
    aspAttri_ = AddAttribute("Asp");
    aspAttri_->SetForeground(clBlack);
    aspAttri_->SetBackground(clYellow);
    commentAttri_ = AddAttribute("Comment");
    identifierAttri_ = AddAttribute("Identifier");
    identifierAttri_->SetStyle(fsBold);
    keyAttri_ = AddAttribute("Reserved word");
    keyAttri_->SetStyle(fsBold);
    keyAttri_->SetForeground(0xFF0080);
    spaceAttri_ = AddAttribute("Space");
    symbolAttri_ = AddAttribute("Symbol");
    symbolAttri_->SetStyle(fsBold);
    textAttri_ = AddAttribute("Text");
    undefKeyAttri_ = AddAttribute("Unknown word");
    undefKeyAttri_->SetStyle(fsBold);
    undefKeyAttri_->SetForeground(clRed);
    valueAttri_ = AddAttribute("Value");
    valueAttri_->SetForeground(0xFF8000);
    ConnectAttributes();
    SetStdAttributes({commentAttri_, identifierAttri_, keyAttri_, nullptr, spaceAttri_, nullptr});
    CreateBlockConfigs();
    InitProcTable();
    SetBuiltInFilter(std::string(BuiltInFilter()));
    // Comes last and leaves the new highlighter in rsText. A virtual call made in a constructor
    // runs this class's version, not one from a derived class.
    ClearRange();
}

// Takes the base class's configuration for the index and only switches it on.
std::unique_ptr<TSynCustomFoldConfig> TSynHTMLSyn::NewBlockConfig(int index) {
    auto config = TSynCustomXmlHighlighter::NewBlockConfig(index);
    config->SetEnabled(true);
    return config;
}

std::string_view TSynHTMLSyn::BuiltInFilter() {
    return "HTML Document (*.htm,*.html)|*.htm;*.html";
}

TSynCharSet TSynHTMLSyn::IdentifierCharSet() const {
    return MakeCharSet("", '0', '9') | MakeCharSet("", 'A', 'Z') | MakeCharSet("", 'a', 'z');
}

std::string TSynHTMLSyn::ExampleText() const {
    return "<!-- Syntax highlighting -->\r\n"
           "<html>\r\n<body bgcolor=\"red\">\r\n"
           "  <form name=\"frmLogin\" action=\"doSomething.asp\">\r\n"
           "    <input name=\"user\" value=''>\r\n  </form>\r\n"
           "  <invalid>Sample HTML code &copy; 2001</invalid>\r\n</body>\r\n</html>";
}

void TSynHTMLSyn::SetMode(TSynHTMLSynMode value) {
    // Setting the same mode again must not cost a rescan. A real change needs one because the mode
    // decides whether void tags open elements, which affects the fold state of lines already
    // scanned.
    if (mode_ == value) return;
    mode_ = value;
    SetNeedsFullRescan(true);
    NotifyHighlightChange();
}

// Adds up 1 to 26 for letters in either case, the digit's own value, 122 for '/' and 123 for '!';
// other bytes add nothing. "h1" gives 8 + 1 = 9, the same as "I", so a key narrows the search but
// does not identify a tag.
int TSynHTMLSyn::TagKey(std::string_view name) {
    int key = 0;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '!')
            key += 123;
        else if (c == '/')
            key += 122;
        else if (IsLetter(c))
            key += Upper(c) - 64;
        else if (IsDigit(c))
            key += c - '0';
    }
    return key;
}

TSynHTMLSyn::TtkTokenKind TSynHTMLSyn::TagKind(std::string_view name, bool* isVoid) {
    if (isVoid) *isVoid = false;
    const int key = TagKey(name);
    // This test must come before the bucket is indexed. A name whose key is too large is reported
    // as tkIdentifier, while an unknown name within the table, such as "invalid" with key 71,
    // falls through to tkUndefKey.
    if (key >= kTagTableSize) return tkIdentifier;
    for (const TKnownTag& tag : TagTable()[std::size_t(key)])
        if (SameTag(tag.name, name)) {
            if (isVoid) *isVoid = tag.isVoid;
            return tkKey;
        }
    return tkUndefKey;
}

TSynHighlighterAttributes* TSynHTMLSyn::TokenAttribute() const {
    switch (tokenId_) {
    case tkAmpersand:
        return andAttri_;
    case tkASP:
        return aspAttri_;
    case tkComment:
        return commentAttri_;
    case tkIdentifier:
        return identifierAttri_;
    case tkKey:
        return keyAttri_;
    case tkSpace:
        return spaceAttri_;
    // Quoted text is drawn alike whether it follows an '=' or stands alone in a tag.
    case tkString:
    case tkValue:
        return valueAttri_;
    case tkSymbol:
        return symbolAttri_;
    case tkText:
        return textAttri_;
    case tkUndefKey:
        return undefKeyAttri_;
    case tkNull:
        return nullptr;
    }
    return nullptr;
}

void TSynHTMLSyn::InitProcTable() {
    for (int c = 0; c < 256; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        // The default takes letters, digits, '/' and '!', which IdentProc then reads according to
        // the state. In text the table is used only for bytes below 32 and for '<'.
        TProc proc = &TSynHTMLSyn::IdentProc;
        if (ch == 0)
            proc = &TSynHTMLSyn::NullProc;
        else if (IsLineBreak(ch))
            proc = &TSynHTMLSyn::LineBreakProc;
        else if (IsBlank(ch))
            proc = &TSynHTMLSyn::SpaceProc;
        else if (ch == '"')
            proc = &TSynHTMLSyn::StringProc;
        else if (ch == '&')
            proc = &TSynHTMLSyn::AmpersandProc;
        else if (ch == '<')
            proc = &TSynHTMLSyn::LessThanProc;
        else if (ch == '=')
            proc = &TSynHTMLSyn::EqualProc;
        else if (ch == '>')
            proc = &TSynHTMLSyn::GreaterThanProc;
        procTable_[std::size_t(c)] = proc;
    }
}

void TSynHTMLSyn::ClearRange() {
    // The base class clears first, and the text state is set on top of that. A pending entity is
    // dropped too, as its index belongs to the line that was being scanned.
    TSynCustomXmlHighlighter::ClearRange();
    MutableRange().SetRangeState(rsText);
    entityIndex_ = -1;
}

void TSynHTMLSyn::NextToken() {
    tokenPos_ = run_;
    // Tested before the state, so an empty line inside a comment ends at once and the comment
    // stays open.
    if (AtEnd()) {
        tokenId_ = tkNull;
        return;
    }
    switch (State()) {
    case rsASP:
        CloserProc("%>", tkASP, cfbtHtmlAsp);
        return;
    case rsComment:
        CloserProc("-->", tkComment, cfbtHtmlComment);
        return;
    case rsText:
        TextProc();
        return;
    // Covers the states inside a tag and rsAmpersand, where run_ stands on the '&' that TextProc
    // stopped at.
    default:
        (this->*procTable_[At(run_)])();
    }
}

// Gives the index of the first entry that the text at pos begins with, or -1. pos must not lie
// beyond the line's length, or substr throws.
int TSynHTMLSyn::EntityAt(int pos) const {
    const std::string_view rest = std::string_view(LineText()).substr(std::size_t(pos));
    for (std::size_t i = 0; i < std::size(kEntities); ++i)
        if (rest.starts_with(kEntities[i])) return int(i);
    return -1;
}

void TSynHTMLSyn::NullProc() {
    tokenId_ = SkipInnerNul() ? tkSymbol : tkNull;
}

// The first byte is taken without a test, so a tab can start a token but not continue one: two
// spaces, a tab and a space give a token of two spaces and one of tab and space.
void TSynHTMLSyn::SpaceProc() {
    tokenId_ = tkSpace;
    // A run of blanks stops at a tab.
    do
        ++run_;
    while (run_ < lineLength_ && IsBlank(At(run_)) && At(run_) != '\t');
}

void TSynHTMLSyn::LineBreakProc() {
    tokenId_ = tkSpace;
    SkipLineBreak();
}

void TSynHTMLSyn::StringProc() {
    // Only the first string after '=' is the value. The state moves on before the closing quote is
    // sought, so a string left open ends with its line and the next line is read as attributes.
    if (State() == rsValue) {
        tokenId_ = tkValue;
        SetState(rsParam);
    } else {
        tokenId_ = tkString;
    }
    ++run_;
    while (run_ < lineLength_)
        if (At(run_++) == '"') break;
}

void TSynHTMLSyn::AmpersandProc() {
    if (entityIndex_ < 0) {
        // Inside a tag no entity was matched: the ampersand stands alone and the tag goes on.
        tokenId_ = tkSymbol;
        ++run_;
        return;
    }
    tokenId_ = tkAmpersand;
    // Moves by the length of the matched entry, six bytes for "&copy;".
    run_ += int(kEntities[std::size_t(entityIndex_)].size());
    // The index must be used up here; left set, it would make a later '&' inside a tag look like a
    // matched entity.
    entityIndex_ = -1;
    SetState(rsText);
}

void TSynHTMLSyn::LessThanProc() {
    SetVoidTag(false);
    // The comment and ASP openers are tested before the general case, since TagNameProc would
    // accept the '!' of "<!--" as part of a tag name. Both push a fold block that CloserProc pops
    // with the same type.
    if (LookingAt("<!--")) {
        tokenId_ = tkComment;
        run_ += 4;
        SetState(rsComment);
        PushXmlBlock(cfbtHtmlComment);
    } else if (LookingAt("<%")) {
        tokenId_ = tkASP;
        run_ += 2;
        SetState(rsASP);
        PushXmlBlock(cfbtHtmlAsp);
    } else {
        tokenId_ = tkSymbol;
        ++run_;
        SetState(rsKey);
    }
}

void TSynHTMLSyn::EqualProc() {
    tokenId_ = tkSymbol;
    ++run_;
    // Blanks do not change the state, so the value is still recognised after spaces, as in a =
    // "b".
    SetState(rsValue);
}

void TSynHTMLSyn::GreaterThanProc() {
    tokenId_ = tkSymbol;
    // Looks at the byte before '>', so a blank between the slash and the '>' means the tag does
    // not count as self-closing.
    const bool selfClosing = run_ > 0 && At(run_ - 1) == '/';
    ++run_;
    SetState(rsText);
    // Mirrors the condition in TagNameProc, so a close is issued only where an element was opened.
    // "<br />" does neither in the other modes and both in XHTML. The void mark must be read here
    // before it is cleared.
    if ((!VoidTag() || mode_ == shmXHtml) && selfClosing) CloseXmlElement({});
    SetVoidTag(false);
}

void TSynHTMLSyn::IdentProc() {
    switch (State()) {
    case rsKey:
        TagNameProc();
        break;
    case rsValue:
        tokenId_ = tkValue;
        // An unquoted value runs to a blank, a control byte or '>', so slashes and quotes inside
        // it belong to the value.
        while (run_ < lineLength_ && At(run_) >= '!' && At(run_) != '>')
            ++run_;
        SetState(rsParam);
        break;
    default:
        tokenId_ = tkIdentifier;
        // Stops at '=' and '"' as well, so bgcolor="red" splits into a name, a symbol and a value.
        while (run_ < lineLength_) {
            const unsigned char c = At(run_);
            if (c < '!' || c == '"' || c == '=' || c == '>') break;
            ++run_;
        }
    }
}

void TSynHTMLSyn::TagNameProc() {
    // A '/' or '!' counts as part of the name, so "/form" is looked up as a closing tag. Digits
    // are accepted only after these, as in "h1".
    while (run_ < lineLength_ && (IsLetter(At(run_)) || At(run_) == '!' || At(run_) == '/'))
        ++run_;
    while (run_ < lineLength_ && IsDigit(At(run_)))
        ++run_;
    // Must precede the fallback below: IdentProc would call back here without end if the state
    // were still rsKey.
    SetState(rsParam);
    if (run_ == tokenPos_) {
        // No tag name here: what follows is read as an attribute.
        IdentProc();
        return;
    }
    const std::string_view name(line_ + tokenPos_, std::size_t(run_ - tokenPos_));
    bool isVoid = false;
    tokenId_ = TagKind(name, &isVoid);
    SetVoidTag(isVoid);
    if (mode_ == shmXHtml || !isVoid) {
        // The empty case has returned above, so front() is valid. "/form" closes the element
        // "form", and names starting with '!', such as "!DOCTYPE", neither open nor close one.
        if (name.front() == '/')
            CloseXmlElement(name.substr(1));
        else if (name.front() != '!')
            OpenXmlElement(cfbtHtmlNode, name);
    }
}

void TSynHTMLSyn::TextProc() {
    const unsigned char first = At(run_);
    // A space is 32 and so stays within the text, while tabs, line breaks and NUL go through the
    // table. "Hello world" is one token.
    if (first < 32 || first == '<') {
        (this->*procTable_[first])();
        return;
    }
    // An entity at the very start is emitted in this call, as there is no text before it to return
    // first.
    if (first == '&' && (entityIndex_ = EntityAt(run_)) >= 0) {
        AmpersandProc();
        return;
    }
    tokenId_ = tkText;
    ++run_;
    while (run_ < lineLength_) {
        const unsigned char c = At(run_);
        if (c < 32 || c == '<') return;
        // An entity further on ends the text token and waits for the next call. "a &copy; b" gives
        // "a ", then the entity from 2 to 8, then " b". When nothing matches, the index is -1 and
        // the '&' is taken as text.
        if (c == '&' && (entityIndex_ = EntityAt(run_)) >= 0) {
            SetState(rsAmpersand);
            return;
        }
        ++run_;
    }
}

void TSynHTMLSyn::CloserProc(std::string_view closer, TtkTokenKind kind,
                             THtmlCodeFoldBlockType type) {
    tokenId_ = kind;
    // Without the closer on this line, both the state and the fold block stay as they are, so the
    // next line comes back here and goes on with the same kind.
    if (!SkipPastCloser(closer)) return;
    SetState(rsText);
    PopXmlBlockOf(type);
}

} // namespace quillet
