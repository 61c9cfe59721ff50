// The didChange stream applied to a copy of the opening text equals the editor's text, after
// random edits, undo and redo, in every position encoding.
#include "lsp/LspTextSync.h"

#include "text/SynEditTextBuffer.h"

#include <gtest/gtest.h>

#include <random>

using namespace quillet;
using namespace quillet::lsp;

namespace {

// What a server does with the changes: positions count in units over its (valid UTF-8) copy.
std::size_t OffsetOf(const std::string& text, const TLspPosition& p, TLspEncoding e) {
    std::size_t start = 0;
    // Each pass steps over one line end. A line number beyond the last line gives the end of the
    // text, so a range may end there and take in all that is left.
    for (int line = 0; line < p.line; ++line) {
        const std::size_t eol = text.find('\n', start);
        if (eol == std::string::npos) return text.size();
        start = eol + 1;
    }
    std::size_t eol = text.find('\n', start);
    if (eol == std::string::npos) eol = text.size();
    // The view stops before the line end, so a character number that is too large is held at the
    // end of this line and cannot run into the next one.
    const std::string_view line = std::string_view(text).substr(start, eol - start);
    return start + std::size_t(BytesOfUnits(line, p.character, e));
}

// Applies the changes strictly in order, since each range is read in the text left by the changes
// before it. The ASSERT inside leaves only this function; the caller goes on and finds the
// difference when it compares the texts.
void Apply(std::string& text, const std::vector<TLspContentChange>& changes, TLspEncoding e) {
    for (const TLspContentChange& c : changes) {
        if (c.whole) {
            text = c.text;
            continue;
        }
        const std::size_t from = OffsetOf(text, c.range.start, e);
        const std::size_t to = OffsetOf(text, c.range.end, e);
        ASSERT_LE(from, to);
        text.replace(from, to - from, c.text);
    }
}

// Some pieces are broken UTF-8 on purpose. E2 82 and AC are the parts of one euro sign, so an edit
// that brings them together or apart changes how the bytes next to it are decoded, and with that
// their units.
const char* const kPieces[] = {
    "a",    "xyz",      " ",    "\xC3\xA9", "\xF0\x9F\x98\x80",
    "\xFF", "\xE2\x82", "\xAC", "",         "\t"}; // the empty one stands for a NUL byte

std::string Piece(std::mt19937& rng) {
    const std::size_t i = rng() % std::size(kPieces);
    // Index 8 is the place of the empty entry in kPieces and must follow it if the table is
    // reordered. The NUL is built with a length because a string made from a plain char pointer
    // would stop before it.
    if (i == 8) return std::string(1, '\0');
    return kPieces[i];
}

// The editor's side of the test: a line store and a random generator that makes edits on it. The
// generator is seeded by the caller, so the seed printed with a failure leads back to the same run
// of edits.
struct Fixture {
    TSynEditStringList lines;
    std::mt19937 rng;
    explicit Fixture(unsigned seed) : rng(seed) {
        lines.Undos().SetMergeEnabled(false);
        lines.SetText("int main() {\n  return 0;\n}\n\xC3\xA9t\xC3\xA9 \xFF\n");
    }
    // Line numbers start at 1. The store must not be empty, or the remainder would be taken by
    // zero; RandomEdit checks this first.
    int RandomLine() { return int(rng() % unsigned(lines.Count())) + 1; }
    int RandomColumn(int lineNo) {
        // Columns count bytes from 1 and reach one beyond the place after the last byte: for a
        // line of 3 bytes they are 1 to 5. They may also fall inside a multibyte character.
        return int(rng() % (lines.LineBytes(lineNo - 1).size() + 2)) + 1;
    }
    void RandomEdit() {
        // The block lasts until the method returns, by any path, so it encloses the whole edit.
        TSynUndoBlock block(lines.Undos());
        if (lines.Count() == 0) {
            // An empty store: BreakLine adds its first line unannounced.
            if (rng() % 2)
                lines.BreakLine(1, 1);
            else
                lines.InsertLineRun(1, 1, "x");
            return;
        }
        const int kind = int(rng() % 10);
        const int y = RandomLine();
        switch (kind) {
        case 0:
        case 1:
        case 2:
            lines.InsertText(RandomColumn(y), y, Piece(rng) + Piece(rng));
            break;
        case 3:
        case 4: {
            const int length = int(lines.LineBytes(y - 1).size());
            // An empty line leaves nothing to delete and would make the remainder below divide by
            // zero.
            if (length == 0) break;
            const int x = int(rng() % unsigned(length)) + 1;
            // Takes 1 to 3 bytes from x, which may split a character or ask for more than the line
            // still has.
            lines.DeleteText(x, y, int(rng() % 3) + 1);
            break;
        }
        case 5:
            lines.BreakLine(RandomColumn(y), y);
            break;
        case 6:
            if (lines.Count() > 1)
                lines.JoinLines(int(rng() % unsigned(lines.Count() - 1)) + 1, "");
            break;
        case 7:
            // The place runs from 1 to Count() + 1, so the new lines can also go after the last
            // one.
            lines.InsertLineRun(int(rng() % unsigned(lines.Count() + 1)) + 1, int(rng() % 3) + 1,
                                rng() % 2 ? Piece(rng) : "");
            break;
        case 8:
            // The run is cut to the lines that remain: at the last line y the limit is 1. With two
            // lines and y at 1 both can go, which leads to the empty store handled above.
            if (lines.Count() > 1)
                lines.DeleteLineRun(y, std::min(int(rng() % 2) + 1, lines.Count() - y + 1));
            break;
        default:
            // Unlike case 6, y may be the last line here, which has no next line to join.
            lines.JoinLines(y, " ");
            break;
        }
    }
};

} // namespace

TEST(LspTextSync, ChangesReplayedOnTheOpeningTextGiveTheText) {
    for (const TLspEncoding e : {TLspEncoding::Utf8, TLspEncoding::Utf16, TLspEncoding::Utf32}) {
        for (unsigned seed = 1; seed <= 30; ++seed) {
            Fixture f(seed);
            TLspTextSync sync(f.lines, e);
            // The server's copy starts from the text before any edit; from here on it changes only
            // through Apply.
            std::string server = sync.OpeningText();
            int wholeTexts = 0;
            for (int step = 0; step < 120; ++step) {
                // Of eight values one undoes, one redoes and six edit, so there is usually
                // something to undo.
                const int action = int(f.rng() % 8);
                if (action == 0)
                    f.lines.UndoGroup();
                else if (action == 1)
                    f.lines.RedoGroup();
                else
                    f.RandomEdit();
                // Changes are taken on about one step in four, so several edits, undos and redos
                // gather in one batch and their ranges must fit together.
                if (f.rng() % 4 == 0) {
                    const std::vector<TLspContentChange> changes = sync.TakePending();
                    for (const auto& c : changes)
                        wholeTexts += c.whole ? 1 : 0;
                    Apply(server, changes, e);
                    ASSERT_EQ(server, DocumentText(f.lines))
                        << "seed " << seed << " step " << step << " " << EncodingName(e);
                }
            }
            // Edits made since the last take inside the loop are still waiting and have to reach
            // the server before the final comparison.
            Apply(server, sync.TakePending(), e);
            EXPECT_EQ(server, DocumentText(f.lines)) << "seed " << seed;
            // The notices describe these edits: the whole text goes again only rarely.
            EXPECT_LE(wholeTexts, 2) << "seed " << seed << " " << EncodingName(e);
        }
    }
}

// The opening built later from a plain copy (as the worker does) is the opening text of that
// moment, and the edits made after the copy replay onto it.
TEST(LspTextSync, OpeningCopyTakenMidwayThenEditsGiveTheText) {
    for (const TLspEncoding e : {TLspEncoding::Utf8, TLspEncoding::Utf16}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            Fixture f(seed);
            TLspTextSync sync(f.lines, e);
            // These edits are never taken. OpeningCopy already contains them, so they must not
            // come back from the later TakePending, or they would be applied twice.
            for (int step = 0; step < 40; ++step)
                f.RandomEdit();
            std::string copy = sync.OpeningCopy();
            // Kept now, because the store moves on before the opening is built from the copy.
            const std::string expected = DocumentText(f.lines);
            for (int step = 0; step < 60; ++step) {
                if (f.rng() % 6 == 0)
                    (void)f.lines.UndoGroup();
                else
                    f.RandomEdit();
            }
            std::string server = DocumentTextOfCopy(std::move(copy));
            ASSERT_EQ(server, expected) << "seed " << seed;
            Apply(server, sync.TakePending(), e);
            EXPECT_EQ(server, DocumentText(f.lines)) << "seed " << seed << " " << EncodingName(e);
        }
    }
}

TEST(LspTextSync, OneCharacterEditIsOneSmallRange) {
    TSynEditStringList lines;
    lines.SetText("abc\n\xF0\x9F\x98\x80xy\n");
    TLspTextSync sync(lines, TLspEncoding::Utf16);
    (void)sync.OpeningText();
    lines.InsertText(6, 2, "Z"); // after the astral character and 'x'
    const auto changes = sync.TakePending();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FALSE(changes[0].whole);
    EXPECT_EQ(changes[0].range.start, (TLspPosition{1, 3}));
    EXPECT_EQ(changes[0].range.end, (TLspPosition{1, 3}));
    EXPECT_EQ(changes[0].text, "Z");
    EXPECT_FALSE(sync.HasPending());
}

TEST(LspTextSync, ListOperationsWithoutNoticesSendTheWholeText) {
    TSynEditStringList lines;
    lines.SetText("a\nb\n");
    TLspTextSync sync(lines, TLspEncoding::Utf8);
    (void)sync.OpeningText();
    lines.Insert(1, "plain"); // no edit notice for this one
    const auto changes = sync.TakePending();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].whole);
    EXPECT_EQ(changes[0].text, "a\nplain\nb\n");
}

TEST(LspTextSync, ServerPositionsConvertOnTheCurrentText) {
    TSynEditStringList lines;
    lines.SetText("\xC3\xA9"
                  "a\xFF"
                  "b\n");
    TLspTextSync sync(lines, TLspEncoding::Utf16);
    // The four bytes are é (two), 'a' and FF. In UTF-16 each is one unit, giving 3; in UTF-8 FF is
    // sent as the three bytes of U+FFFD, so the same place is 2 + 1 + 3 = 6 further down.
    EXPECT_EQ(sync.ToServer(0, 4), (TLspPosition{0, 3}));
    EXPECT_EQ(sync.ToBytes({0, 3}), 4);
    EXPECT_EQ(sync.ToBytes({7, 3}), 0); // a line the text does not have
    sync.SetEncoding(TLspEncoding::Utf8);
    EXPECT_EQ(sync.ToServer(0, 4), (TLspPosition{0, 6}));
}
