// The diff scanner: a line's first byte picks its routine, which classifies the whole line and
// counts it against the open hunk; a hunk header is split from the text after it.
#include "highlight/SynHighlighterDiff.h"

#include "highlight/SynHighlighterAscii.h"

namespace quillet {

namespace {

// Lines of git's extended header and of other tools' notes between file sections.
constexpr std::string_view kHeaderPrefixes[] = {
    "diff ",
    "Index: ",
    "index ",
    "new file mode ",
    "deleted file mode ",
    "old mode ",
    "new mode ",
    "similarity index ",
    "dissimilarity index ",
    "rename from ",
    "rename to ",
    "copy from ",
    "copy to ",
    "Binary files ",
    "Only in ",
    "GIT binary patch",
    "=====",
};

using ascii::IsDigit;

} // namespace

TSynDiffSyn::TSynDiffSyn() {
    headerAttri_ = MakeAttribute("Header", clNavy, fsBold);
    fileAttri_ = MakeAttribute("File", clNavy, fsBold);
    hunkAttri_ = MakeAttribute("Hunk", clPurple);
    addedAttri_ = MakeAttribute("Added", clGreen);
    removedAttri_ = MakeAttribute("Removed", clRed);
    changedAttri_ = MakeAttribute("Changed", clOlive);
    contextAttri_ = MakeAttribute("Context");
    commentAttri_ = MakeAttribute("Comment", clGray, fsItalic);
    textAttri_ = MakeAttribute("Text");
    spaceAttri_ = MakeAttribute("Space");
    ConnectAttributes();
    // The slots go by position, in the order comment, identifier, key, string, space, symbol. A
    // diff has use for the first and the fifth only.
    SetStdAttributes({commentAttri_, nullptr, nullptr, nullptr, spaceAttri_, nullptr});
    InitProcTable();
    SetBuiltInFilter(std::string(BuiltInFilter()));
}

std::string_view TSynDiffSyn::BuiltInFilter() {
    return "Diff and Patch Files (*.diff;*.patch)|*.diff;*.patch";
}

// The hunk's counts must fit its lines: three context lines, one removed and one added make 4 old
// and 4 new, so both counts are 0 when the last line comes.
std::string TSynDiffSyn::ExampleText() const {
    return "diff --git a/hello.c b/hello.c\n"
           "index 3b18e51..a042389 100644\n"
           "--- a/hello.c\n"
           "+++ b/hello.c\n"
           "@@ -1,4 +1,4 @@ int main(void)\n"
           " #include <stdio.h>\n"
           "-int main() {\n"
           "+int main(void) {\n"
           "     puts(\"hello\");\n"
           " }\n"
           "\\ No newline at end of file\n";
}

// Each entry starts as OtherProc, so BeginLine can call through the table for any byte without a
// null test.
void TSynDiffSyn::InitProcTable() {
    for (int c = 0; c < 256; ++c) {
        TProc proc = &TSynDiffSyn::OtherProc;
        switch (c) {
        case '+':
            proc = &TSynDiffSyn::PlusProc;
            break;
        case '-':
            proc = &TSynDiffSyn::MinusProc;
            break;
        case ' ':
            proc = &TSynDiffSyn::SpaceLineProc;
            break;
        case '\\':
            proc = &TSynDiffSyn::BackslashProc;
            break;
        case '@':
            proc = &TSynDiffSyn::AtProc;
            break;
        case '*':
            proc = &TSynDiffSyn::StarProc;
            break;
        case '!':
            proc = &TSynDiffSyn::BangProc;
            break;
        default:
            break;
        }
        procTable_[std::size_t(c)] = proc;
    }
}

// ---- token protocol

TSynRangeValue TSynDiffSyn::CurrentRange() const {
    // The two counts are all that passes from one line to the next, so packing them is enough to
    // resume scanning anywhere.
    return PackRange(oldLeft_, newLeft_);
}

void TSynDiffSyn::RestoreRange(TSynRangeValue value) {
    // The old count sits in the low kCountBits bits and the new one above it. kMaxCount serves as
    // the mask here and as the cap in OpenHunk, which keeps one count from spilling into the
    // other.
    oldLeft_ = std::uint32_t(value & kMaxCount);
    newLeft_ = std::uint32_t((value >> kCountBits) & kMaxCount);
}

void TSynDiffSyn::ClearRange() {
    oldLeft_ = 0;
    newLeft_ = 0;
}

TSynHighlighterAttributes* TSynDiffSyn::TokenAttribute() const {
    switch (tokenId_) {
    case tkHeader:
        return headerAttri_;
    case tkFile:
        return fileAttri_;
    case tkHunk:
        return hunkAttri_;
    case tkAdded:
        return addedAttri_;
    case tkRemoved:
        return removedAttri_;
    case tkChanged:
        return changedAttri_;
    case tkContext:
        return contextAttri_;
    case tkComment:
        return commentAttri_;
    case tkText:
        return textAttri_;
    case tkSpace:
        return spaceAttri_;
    default:
        return nullptr;
    }
}

// The line is classified and counted once, here; NextToken then only cuts it up. Beginning the
// same line again without restoring the range would count it twice.
void TSynDiffSyn::BeginLine(std::string_view text, int index) {
    TSynCustomHighlighter::BeginLine(text, index);
    PointAtLine();
    // Only AtProc sets this, so a value left from an earlier header would split a later hunk line
    // at the wrong place.
    hunkEnd_ = 0;
    if (lineLength_ == 0) {
        // Some tools strip the blank of an empty context line.
        lineKind_ = tkContext;
        // An empty line has no first byte to look up, so it is counted here on both sides. The
        // tests matter because the counts are unsigned: 0 less 1 would wrap to a huge number and
        // hold the hunk open.
        if (oldLeft_ > 0) --oldLeft_;
        if (newLeft_ > 0) --newLeft_;
    } else {
        (this->*procTable_[At(0)])();
    }
    NextToken();
}

// The line's kind up to a line break; a hunk header's "@@ ... @@" first, then plain text.
void TSynDiffSyn::NextToken() {
    tokenPos_ = run_;
    if (AtEnd()) {
        tokenId_ = tkNull;
        return;
    }
    if (IsLineBreak(At(run_))) {
        tokenId_ = tkSpace;
        SkipLineBreak();
        return;
    }
    tokenId_ = lineKind_;
    // "@@ -1,4 +1,4 @@ int main(void)" has hunkEnd_ 15: bytes 0 to 14 are the hunk token, and the
    // rest comes out as text on the next call. A hunk line with hunkEnd_ 0, such as a row of
    // stars, is one token.
    if (lineKind_ == tkHunk && run_ == 0 && hunkEnd_ > 0) {
        run_ = hunkEnd_;
        return;
    }
    if (lineKind_ == tkHunk && run_ > 0) tokenId_ = tkText;
    SkipToLineBreak();
}

bool TSynDiffSyn::StartsWith(std::string_view prefix) const {
    return std::string_view(line_, std::size_t(lineLength_)).starts_with(prefix);
}

bool TSynDiffSyn::EndsWith(std::string_view suffix) const {
    return std::string_view(line_, std::size_t(lineLength_)).ends_with(suffix);
}

// ---- line-start routines

void TSynDiffSyn::PlusProc() {
    // The hunk is asked about before the prefix: inside one, "+++ x" is an added line whose text
    // is "++ x", not the name of a file.
    if (InHunk()) {
        lineKind_ = tkAdded;
        if (newLeft_ > 0) --newLeft_;
    } else {
        lineKind_ = StartsWith("+++ ") || StartsWith("+++\t") ? tkFile : tkAdded;
    }
}

void TSynDiffSyn::MinusProc() {
    // As in PlusProc, the hunk decides first: a removed line whose text starts with "-- " also
    // begins with "--- " and must not pass for a file name.
    if (InHunk()) {
        lineKind_ = tkRemoved;
        if (oldLeft_ > 0) --oldLeft_;
    } else {
        // "---" alone parts a mailed patch's message from its summary, and "-- " alone comes
        // before the signature that closes it.
        if ((lineLength_ == 3 && StartsWith("---")) || (lineLength_ == 3 && StartsWith("-- ")))
            lineKind_ = tkText;
        else if (StartsWith("--- ") || StartsWith("---\t"))
            lineKind_ = EndsWith("----") ? tkHunk : tkFile; // "--- 1,3 ----" in context diffs
        else
            lineKind_ = tkRemoved;
    }
}

void TSynDiffSyn::SpaceLineProc() {
    // A context line stands in both the old and the new text, so it uses up one of each.
    lineKind_ = tkContext;
    if (oldLeft_ > 0) --oldLeft_;
    if (newLeft_ > 0) --newLeft_;
}

void TSynDiffSyn::BackslashProc() {
    // The note belongs to the line before it and is a line of neither text, so the counts stay as
    // they are and an open hunk goes on.
    lineKind_ = tkComment;
}

void TSynDiffSyn::AtProc() {
    if (!StartsWith("@@")) {
        OtherProc();
        return;
    }
    lineKind_ = tkHunk;
    // A header that OpenHunk cannot read must not leave the previous hunk's counts running.
    // Combined headers, which start with "@@@", end up here too, and the lines after them are told
    // apart by prefix alone.
    if (!OpenHunk()) ClearRange();
    // The header ends after the "@@" that closes it (any run of '@' for combined diffs).
    int at = 0;
    while (At(at) == '@' && !AtEnd(at))
        ++at;
    // The search starts behind the opening run of '@'. In "@@ -1,4 +1,4 @@" it finds the blank at
    // 12; one step past it and two signs further give 15.
    const std::size_t close =
        std::string_view(line_, std::size_t(lineLength_)).find(" @@", std::size_t(at));
    if (close == std::string_view::npos) return;
    int end = int(close) + 1;
    while (!AtEnd(end) && At(end) == '@')
        ++end;
    hunkEnd_ = end;
}

// Reads "@@ -start,count +start,count @@". The results stay in locals until the whole header has
// matched, so a failure leaves the members untouched.
bool TSynDiffSyn::OpenHunk() {
    int i = 0;
    auto number = [&](std::uint32_t& out) {
        if (!IsDigit(At(i)) || AtEnd(i)) return false;
        std::uint64_t value = 0;
        while (!AtEnd(i) && IsDigit(At(i))) {
            // Capping at each digit, not at the end, keeps a number of any length from
            // overflowing.
            value = std::min<std::uint64_t>(value * 10 + (At(i) - '0'), kMaxCount);
            ++i;
        }
        out = std::uint32_t(value);
        return true;
    };
    auto range = [&](char sign, std::uint32_t& count) {
        if (At(i) != sign || AtEnd(i)) return false;
        ++i;
        std::uint32_t start = 0;
        if (!number(start)) return false;
        // A left-out count means one line: "@@ -3 +3,2 @@" gives 1 old and 2 new. The start
        // numbers are read only to get past them.
        count = 1;
        if (At(i) == ',' && !AtEnd(i)) {
            ++i;
            if (!number(count)) return false;
        }
        return true;
    };
    if (!StartsWith("@@ ")) return false;
    i = 3;
    std::uint32_t oldCount = 0, newCount = 0;
    if (!range('-', oldCount) || At(i) != ' ') return false;
    ++i;
    if (!range('+', newCount) ||
        !std::string_view(line_ + i, std::size_t(lineLength_ - i)).starts_with(" @@"))
        return false;
    oldLeft_ = oldCount;
    newLeft_ = newCount;
    return true;
}

// Context diffs: "*** name" heads a file, "***************" separates hunks, "*** 1,5 ****"
// gives a hunk's old range (and "--- 1,5 ----" its new one).
void TSynDiffSyn::StarProc() {
    // A '*' cannot begin a line of a counted hunk, so OtherProc closes it. The hunks recognised
    // below set no counts, so the '+', '-' and '!' lines after them are classified as outside a
    // hunk.
    if (InHunk()) {
        OtherProc();
        return;
    }
    if (StartsWith("***************"))
        lineKind_ = tkHunk;
    else if (StartsWith("*** ") || StartsWith("***\t"))
        lineKind_ = EndsWith("****") ? tkHunk : tkFile;
    else
        lineKind_ = tkText;
}

void TSynDiffSyn::BangProc() {
    if (InHunk()) {
        OtherProc();
        return;
    }
    // Reached with no counted hunk open, which is the case throughout a context diff.
    lineKind_ = tkChanged;
}

// Any line a hunk does not expect ends it.
void TSynDiffSyn::OtherProc() {
    // Clearing comes first so that after a hunk cut short by "diff ", the "--- " and "+++ " lines
    // that follow are read as file names, not as removed and added lines.
    ClearRange();
    HeaderOrText();
}

void TSynDiffSyn::HeaderOrText() {
    // The order of the prefixes does not matter, as a match with any of them gives the same kind.
    for (std::string_view prefix : kHeaderPrefixes)
        if (StartsWith(prefix)) {
            lineKind_ = tkHeader;
            return;
        }
    lineKind_ = tkText;
}

} // namespace quillet
