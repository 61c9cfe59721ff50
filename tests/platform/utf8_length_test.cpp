// The UTF-8 length rules over every lead byte: whole, cut, trusted, run, valid, and stretch ends.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet {
namespace {

// What each rule measures for one lead byte followed by three continuation bytes, by a blank,
// and alone at the end of the text.
struct TLeadRange {
    int first, last;
    int whole, wholeBroken, wholeAlone;
    int cut, cutBroken, cutAlone;
    int trusted, trustedAlone;
    int run, runBroken;
};

const TLeadRange kLeadRanges[] = {
    {0x00, 0x7F, 1, 1, 1, 1, 1, 1, 1, 1, 4, 1}, {0x80, 0xBF, 1, 1, 1, 1, 1, 1, 1, 1, 4, 1},
    {0xC0, 0xDF, 2, 1, 1, 2, 1, 1, 2, 1, 4, 1}, {0xE0, 0xEF, 3, 1, 1, 3, 1, 1, 3, 1, 4, 1},
    {0xF0, 0xF7, 4, 1, 1, 4, 1, 1, 4, 1, 4, 1}, {0xF8, 0xFF, 1, 1, 1, 4, 1, 1, 4, 1, 4, 1},
};

TEST(Utf8Length, EveryLeadByte) {
    for (const TLeadRange& range : kLeadRanges)
        for (int lead = range.first; lead <= range.last; ++lead) {
            const std::string full = std::string(1, char(lead)) + "\x80\x80\x80";
            const std::string broken = std::string(1, char(lead)) + " \x80\x80";
            const std::string alone(1, char(lead));
            SCOPED_TRACE(lead);
            EXPECT_EQ(Utf8CharLength(full, 0), range.whole);
            EXPECT_EQ(Utf8CharLength(broken, 0), range.wholeBroken);
            EXPECT_EQ(Utf8CharLength(alone, 0), range.wholeAlone);
            EXPECT_EQ(Utf8CutCharLength(full, 0), range.cut);
            EXPECT_EQ(Utf8CutCharLength(broken, 0), range.cutBroken);
            EXPECT_EQ(Utf8CutCharLength(alone, 0), range.cutAlone);
            EXPECT_EQ(Utf8TrustedCharLength(full, 0), range.trusted);
            EXPECT_EQ(Utf8TrustedCharLength(alone, 0), range.trustedAlone);
            EXPECT_EQ(Utf8RunLength(full, 0), range.run);
            EXPECT_EQ(Utf8RunLength(broken, 0), range.runBroken);
            EXPECT_EQ(Utf8AnnouncedLength(static_cast<unsigned char>(lead)), range.trusted);
        }
}

TEST(Utf8Length, CutSequencesDiffer) {
    // A three-byte lead with one continuation byte before the end: the whole rule measures the
    // lead alone, the cut rule keeps what is there.
    const std::string text = "a\xE2\x82";
    EXPECT_EQ(Utf8CharLength(text, 1), 1);
    EXPECT_EQ(Utf8CutCharLength(text, 1), 2);
    EXPECT_EQ(Utf8TrustedCharLength(text, 1), 2);
    EXPECT_EQ(Utf8RunLength(text, 1), 2);
    // Five continuation bytes after a lead: the run takes them all.
    EXPECT_EQ(Utf8RunLength("\xC3\x80\x80\x80\x80\x80", 0), 6);
}

struct TValidCase {
    const char* name;
    std::string bytes;
    int length;
};

TEST(Utf8Length, ValidCharLength) {
    const TValidCase cases[] = {
        {"Ascii", "A", 1},
        {"TwoBytes", "\xC3\xA9", 2},
        {"OverlongTwo", "\xC0\x80", 0},
        {"OverlongThree", "\xE0\x80\x80", 0},
        {"LowestThree", "\xE0\xA0\x80", 3},
        {"Surrogate", "\xED\xA0\x80", 0},
        {"LastBeforeSurrogates", "\xED\x9F\xBF", 3},
        {"OverlongFour", "\xF0\x80\x80\x80", 0},
        {"Four", "\xF0\x9F\x98\x80", 4},
        {"PastLastPlane", "\xF4\x90\x80\x80", 0},
        {"LastPlane", "\xF4\x8F\xBF\xBF", 4},
        {"F5", "\xF5\x80\x80\x80", 0},
        {"StrayContinuation", "\x80", 0},
        {"BrokenSecond", "\xE2\x28\xA1", 0},
        {"BrokenThird", "\xE2\x82\x28", 0},
        {"CutByEnd", "\xE2\x82", -1},
        {"CutAfterLead", "\xF0", -1},
    };
    for (const TValidCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ValidCharLength(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                      c.bytes.size()),
                  c.length);
    }
}

TEST(Utf8Length, StretchEndNeverCutsACharacter) {
    // "ab€cd": the euro sign takes bytes 2..4.
    const std::string text = "ab\xE2\x82\xAC"
                             "cd";
    EXPECT_EQ(Utf8StretchEnd(text, 0, 2), 2u);
    EXPECT_EQ(Utf8StretchEnd(text, 0, 3), 2u);
    EXPECT_EQ(Utf8StretchEnd(text, 0, 4), 2u);
    EXPECT_EQ(Utf8StretchEnd(text, 0, 5), 5u);
    // Never back to the stretch's own start.
    EXPECT_EQ(Utf8StretchEnd(text, 2, 3), 3u);
    // More than three continuation bytes: no character can begin in reach, the end stays.
    const std::string run = "a\x80\x80\x80\x80\x80";
    EXPECT_EQ(Utf8StretchEnd(run, 0, 5), 5u);
}

} // namespace
} // namespace quillet
