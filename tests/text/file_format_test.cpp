// Files kept exactly as they are: line endings, final break, byte order marks and encodings,
// through open, edit, undo and save.
#include "text/SynEditEncoding.h"
#include "text/SynEditLines.h"
#include "text/SynEditTextBuffer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace quillet;
using namespace std::string_literals;

namespace {

// Checks that a text file survives opening, editing, undoing and saving byte for byte, whatever
// its encoding, marks and line breaks. A test writes raw bytes into a TempDir, loads them through
// a TSynEditLines into the TSynEditStringList it was built on, edits that store directly, and
// saves to compare the bytes. Corpus supplies the samples for the parameterised round trips, while
// the later tests state the expected encoding, lines or output outright. The store holds the lines
// and their breaks; the TSynEditLines holds the file's encoding and whether it has a mark.
class TempDir {
public:
    TempDir() {
        // The process id keeps test programs running side by side apart, and the counter keeps
        // directories within one process apart: process 4711 gets quillet-format-4711-0, then
        // quillet-format-4711-1.
        path_ = std::filesystem::temp_directory_path() /
                ("quillet-format-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    [[nodiscard]] std::string operator/(const std::string& name) const {
        return (path_ / name).string();
    }

private:
    static inline int counter_ = 0;
    std::filesystem::path path_;
};

void WriteBytes(const std::string& path, const std::string& bytes) {
    // Binary mode keeps the stream from translating line breaks, and the stream closes on return,
    // so the bytes are in the file before a test loads it.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    // Inserting an empty buffer sets the failbit of `all`, but str() still gives an empty string,
    // which is what the Empty sample needs.
    all << in.rdbuf();
    return all.str();
}

std::vector<std::string> AllLines(const TSynEditStrings& lines) {
    std::vector<std::string> out;
    for (int i = 0; i < lines.Count(); ++i)
        out.emplace_back(lines.LineBytes(i));
    return out;
}

std::string Encoded(std::string_view encoding, std::string_view utf8) {
    TSynEncoded e = Encode(encoding, utf8);
    // An EXPECT, because gtest's fatal ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(e.ok) << encoding;
    return e.bytes;
}

// Held here as UTF-8 and converted by Encoded, so every character in it must exist in ISO-8859-1.
const std::string kLatin = "Le café de la gare est très animé; naïve façade, déjà vu à Noël.\n"
                           "À côté, un garçon mange une crème brûlée près du théâtre.\n"
                           "Où est la clé? Ça dépend: l'hôtel ferme à minuit.\n";
// The curly quotes, dashes, bullet, ellipsis and euro sign exist in Windows-1252 but not in
// ISO-8859-1, which sets this sample apart from kLatin. Its breaks are CR LF.
const std::string kWindows =
    "He said \u201cgood morning\u201d \u2014 it\u2019s a caf\u00e9 \u20ac5 menu.\r\n"
    "The na\u00efve r\u00e9sum\u00e9 costs \u20ac10 \u2026 really.\r\n"
    "\u201cQuoted\u201d \u2018single\u2019 \u2013 dash \u2022 bullet.\r\n";
const std::string kJapanese = "日本語のテキストです。これはシフトJISで書かれたファイルです。\n"
                              "東京は日本の首都です。今日は良い天気ですね。\n"
                              "明日は雨が降るかもしれません。傘を持って行きましょう。\n";
// The emoji lies above U+FFFF, so UTF-16 needs the surrogate pair D83D DE00 for it; the e acute
// and the euro sign cover values of one and two significant bytes.
const std::string kWide =
    "wide text line one\nsecond line, caf\u00e9 \u20ac\nthird \U0001F600 line\n";

// The name becomes part of the gtest test name, so it must be unique in the corpus and made of
// letters, digits and underscores.
struct Sample {
    std::string name;
    std::string bytes;
};

// The corpus: every kind of file the editor must give back as it found it.
std::vector<Sample> Corpus() {
    // The s suffix matters where a sample holds NUL bytes: "\0\0\0"s is three bytes long, while
    // the bare literal would give an empty string.
    std::vector<Sample> c = {
        {"Lf", "one\ntwo\nthree\n"},
        {"CrLf", "one\r\ntwo\r\nthree\r\n"},
        {"Cr", "one\rtwo\rthree\r"},
        {"Mixed", "a\r\nb\nc\rd\r\ne\n\rf"},
        {"NoFinalBreak", "first\nsecond\nlast"},
        {"CrLfNoFinalBreak", "first\r\nsecond\r\nlast"},
        {"Empty", ""},
        {"OnlyBreak", "\n"},
        {"OnlyCrLf", "\r\n"},
        {"EmptyLines", "\n\n\r\n\r\r\n"},
        {"Utf8", "naïve ☃ text\nsecond\n"},
        {"Utf8Bom", "\xEF\xBB\xBFwith a mark\r\nline two\r\n"},
        {"Utf8BomOnly", "\xEF\xBB\xBF"},
        {"Utf16LeBom", "\xFF\xFE"s + Encoded("UTF-16LE", kWide)},
        {"Utf16BeBom", "\xFE\xFF"s + Encoded("UTF-16BE", kWide)},
        {"Utf32LeBom", "\xFF\xFE\0\0"s + Encoded("UTF-32LE", kWide)},
        {"Utf32BeBom", "\0\0\xFE\xFF"s + Encoded("UTF-32BE", kWide)},
        {"Utf16Le", Encoded("UTF-16LE", kWide)},
        {"Utf16Be", Encoded("UTF-16BE", kWide)},
        {"Utf32Le", Encoded("UTF-32LE", kWide)},
        {"Utf32Be", Encoded("UTF-32BE", kWide)},
        {"Utf16LeCrLf", Encoded("UTF-16LE", "one\r\ntwo\r\nthree")},
        {"Latin1", Encoded("ISO-8859-1", kLatin)},
        {"Windows1252", Encoded("WINDOWS-1252", kWindows)},
        {"ShiftJis", Encoded("SHIFT_JIS", kJapanese)},
        {"InvalidUtf8", "ok line\n\xC3(\x80\xED\xA0\x80\xFF\n\xF4\x90\x80\x80 end\n"},
        {"Utf16LoneSurrogate", "\xFF\xFE"
                               "a\0\n\0\x00\xD8"
                               "b\0\n\0"s},
        {"NulBytes", "\0a\n\0\0b\r\n\0"s},
        {"NulOnly", "\0\0\0"s},
        {"CutUtf8AtEnd", "text\n\xE2\x82"},
    };
    // Hostile files: random bytes, only breaks, marks followed by what they cannot start.
    std::mt19937 random(3939);
    // The sizes are 2 to the power 8, 11, 14 and 17, that is 256, 2048, 16384 and 131072 bytes.
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    for (int k = 0; k < 4; ++k) {
        std::string noise(std::size_t(1) << (8 + 3 * k), '\0');
        for (auto& byte : noise)
            byte = char(random());
        c.push_back({"Random" + std::to_string(noise.size()), noise});
    }
    c.push_back({"OnlyCrs", std::string(1000, '\r')});
    // Only CR followed by LF pairs up, so this reads as a LF, CR, b LF, CR LF, CR: five lines,
    // three of them empty.
    c.push_back({"LfCrPairs", "a\n\rb\n\r\n\r"});
    c.push_back({"Utf8BomInvalid", "\xEF\xBB\xBF\xC3(\n\xFF"});
    c.push_back({"Utf16BomOddLength", "\xFF\xFEa\0b"});
    // After a UTF-32 BE mark comes the value 7FFFFFFF, far above the last code point 10FFFF, so
    // the file cannot be UTF-32 text.
    c.push_back({"Utf32BomBadValue", "\0\0\xFE\xFF\x7F\xFF\xFF\xFF"s});
    // The first four bytes look like a UTF-32 LE mark, but the next four would be the value
    // 00D80068, which is out of range. Read as UTF-16 LE, they are a mark, U+0000, h and U+00D8.
    c.push_back({"Utf32BomThenUtf16", "\xFF\xFE\0\0h\0\xD8\0"s});
    // One line of 5 MiB with a space every 97 bytes, between two short lines.
    std::string longLine(5u << 20, 'x');
    for (std::size_t i = 0; i < longLine.size(); i += 97)
        longLine[i] = ' ';
    c.push_back({"LongLine", "short\r\n" + longLine + "\r\nend"});
    return c;
}

// The byte span of line `index` (0-based) of a file read by `lines`, its break left out: where
// it starts and ends in the file.
std::pair<std::size_t, std::size_t> FileSpanOfLine(const TSynEditLines& lines,
                                                   const TSynEditStringList& store, int index) {
    // Rebuilds everything in front of the line and measures it in the file's encoding. For
    // "one\r\ntwo\r\nthree\r\n" and index 1 the text before is "one\r\n", so the span is 5 to 8.
    std::string before;
    for (int i = 0; i < index; ++i) {
        before += store.LineBytes(i);
        before += LineEndingBytes(store.LineEnding(i));
    }
    const std::string mark = lines.FileHasBom() ? std::string(BomBytes(lines.FileEncoding())) : "";
    // Text read as UTF-8 is stored as the file's own bytes, so its size needs no conversion. That
    // includes files with invalid bytes, which are also reported as UTF-8.
    const bool plain = lines.FileEncoding() == kUtf8;
    const std::size_t start =
        mark.size() + (plain ? before.size() : Encoded(lines.FileEncoding(), before).size());
    const std::string line(store.LineBytes(index));
    const std::size_t length = plain ? line.size() : Encoded(lines.FileEncoding(), line).size();
    return {start, start + length};
}

class CorpusRoundTrip : public ::testing::TestWithParam<Sample> {};

TEST_P(CorpusRoundTrip, OpenThenSaveGivesTheSameBytes) {
    const Sample& sample = GetParam();
    TempDir dir;
    WriteBytes(dir / "in", sample.bytes);
    TSynEditStringList store;
    TSynEditLines lines(store);
    lines.LoadFromFile(dir / "in");
    lines.SaveToFile(dir / "out");
    // Compared inside EXPECT_TRUE so that a failure does not print both contents, which for
    // LongLine would be megabytes.
    EXPECT_TRUE(ReadBytes(dir / "out") == sample.bytes) << "read as " << lines.FileEncoding();
}

TEST_P(CorpusRoundTrip, AnEditChangesOnlyItsLine) {
    const Sample& sample = GetParam();
    TempDir dir;
    WriteBytes(dir / "in", sample.bytes);
    TSynEditStringList store;
    TSynEditLines lines(store);
    lines.LoadFromFile(dir / "in");
    // A file without bytes, such as the Empty sample, loads as no lines at all.
    if (store.Count() == 0) GTEST_SKIP() << "no line to edit";
    const int index = store.Count() / 2;
    // Must be worked out before the insertion: it measures the lines in the store, and the offsets
    // have to fit the original bytes.
    const auto [start, end] = FileSpanOfLine(lines, store, index);
    // The column comes first and the line number second, and both count from 1, whereas index
    // counts from 0.
    store.InsertText(1, index + 1, "X");
    lines.SaveToFile(dir / "out");
    const std::string saved = ReadBytes(dir / "out");
    // Fatal, because the subtraction for the tail below would wrap around if the saved file were
    // shorter than the tail.
    ASSERT_GT(saved.size(), sample.bytes.size());
    // The bytes before the line and after it are the same; only the line's own bytes differ.
    EXPECT_EQ(saved.substr(0, start), sample.bytes.substr(0, start));
    // The tail starts with the line's own break. In "one\ntwo\nthree\n" the edited line spans 4 to
    // 7, so the tail is the last 7 of 14 bytes, compared with the last 7 of the 15 saved.
    const std::size_t tail = sample.bytes.size() - end;
    EXPECT_TRUE(saved.substr(saved.size() - tail) == sample.bytes.substr(end));
    // Undone, the text saves as it was read.
    ASSERT_TRUE(store.UndoGroup());
    lines.SaveToFile(dir / "undone");
    EXPECT_TRUE(ReadBytes(dir / "undone") == sample.bytes);
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusRoundTrip, ::testing::ValuesIn(Corpus()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- detection

struct DetectCase {
    // bom is what FileHasBom must report after loading. It is false where the mark's bytes end up
    // as text, as in the sample with the lone surrogate.
    std::string name;
    std::string bytes;
    std::string encoding;
    bool bom;
    std::vector<std::string> lines; // as UTF-8
};

TEST(FileEncoding, EachSampleReadsAsItsCharacters) {
    const std::vector<DetectCase> cases = {
        {"plain", "abc\ndef\n", "UTF-8", false, {"abc", "def"}},
        {"utf-8", "caf\xC3\xA9\n", "UTF-8", false, {"café"}},
        {"utf-8 mark", "\xEF\xBB\xBFx\r\ny", "UTF-8", true, {"x", "y"}},
        {"utf-16 le mark",
         "\xFF\xFE"
         "h\0i\0\r\0\n\0\xE9\0"s,
         "UTF-16LE",
         true,
         {"hi", "é"}},
        {"utf-16 be mark", "\xFE\xFF\0h\0i\0\n\x20\xAC"s, "UTF-16BE", true, {"hi", "€"}},
        {"utf-32 le mark", "\xFF\xFE\0\0h\0\0\0\n\0\0\0"s, "UTF-32LE", true, {"h"}},
        {"utf-32 be mark", "\0\0\xFE\xFF\0\0\0h\0\0\0\n"s, "UTF-32BE", true, {"h"}},
        // FF FE 00 00 that is not UTF-32: UTF-16 LE beginning with U+0000.
        {"utf-16 le mark, then U+0000", "\xFF\xFE\0\0h\0\xD8\0"s, "UTF-16LE", true, {"\0hØ"s}},
        {"utf-16 le",
         Encoded("UTF-16LE", kWide),
         "UTF-16LE",
         false,
         {"wide text line one", "second line, café €", "third 😀 line"}},
        {"utf-16 be",
         Encoded("UTF-16BE", kWide),
         "UTF-16BE",
         false,
         {"wide text line one", "second line, café €", "third 😀 line"}},
        {"utf-32 le",
         Encoded("UTF-32LE", kWide),
         "UTF-32LE",
         false,
         {"wide text line one", "second line, café €", "third 😀 line"}},
        {"latin-1",
         Encoded("ISO-8859-1", kLatin),
         "ISO-8859-1",
         false,
         {"Le café de la gare est très animé; naïve façade, déjà vu à Noël.",
          "À côté, un garçon mange une crème brûlée près du théâtre.",
          "Où est la clé? Ça dépend: l'hôtel ferme à minuit."}},
        {"windows-1252",
         Encoded("WINDOWS-1252", kWindows),
         "WINDOWS-1252",
         false,
         {"He said \u201cgood morning\u201d \u2014 it\u2019s a caf\u00e9 \u20ac5 menu.",
          "The na\u00efve r\u00e9sum\u00e9 costs \u20ac10 \u2026 really.",
          "\u201cQuoted\u201d \u2018single\u2019 \u2013 dash \u2022 bullet."}},
        {"shift-jis",
         Encoded("SHIFT_JIS", kJapanese),
         "SHIFT_JIS",
         false,
         {"日本語のテキストです。これはシフトJISで書かれたファイルです。",
          "東京は日本の首都です。今日は良い天気ですね。",
          "明日は雨が降るかもしれません。傘を持って行きましょう。"}},
        // Undecidable: no encoding gives these bytes back, so they stay as they are.
        {"utf-16 mark, lone surrogate",
         "\xFF\xFE"
         "a\0\x00\xD8"s,
         "UTF-8",
         false,
         {"\xFF\xFE"
          "a\0\x00\xD8"s}},
        {"invalid utf-8",
         "\xC3(\n\xED\xA0\x80\x81\x8D",
         "UTF-8",
         false,
         {"\xC3(", "\xED\xA0\x80\x81\x8D"}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        // The same path is overwritten for each case, but store and reader are new, so no encoding
        // or mark carries over from the case before.
        WriteBytes(dir / "in", c.bytes);
        TSynEditStringList store;
        TSynEditLines lines(store);
        lines.LoadFromFile(dir / "in");
        EXPECT_EQ(lines.FileEncoding(), c.encoding) << c.name;
        EXPECT_EQ(lines.FileHasBom(), c.bom) << c.name;
        EXPECT_EQ(AllLines(store), c.lines) << c.name;
    }
}

TEST(FileEncoding, ReopenAsAnotherEncodingOrRefuse) {
    TempDir dir;
    WriteBytes(dir / "in", Encoded("ISO-8859-1", kLatin));
    TSynEditStringList store;
    TSynEditLines lines(store);
    // The third argument fixes the encoding instead of leaving it to detection. The accented
    // letters have the same byte values in both encodings, so the text reads the same.
    lines.LoadFromFile(dir / "in", {}, "WINDOWS-1252");
    EXPECT_EQ(lines.FileEncoding(), "WINDOWS-1252");
    // Eight bytes for seven characters, since the e acute takes two bytes in UTF-8.
    EXPECT_EQ(store.LineBytes(0).substr(0, 8), "Le café");
    // Not text in UTF-16: refused, and the lines stay.
    WriteBytes(dir / "odd", "abc");
    // Three bytes cannot be made up of whole 16-bit units.
    EXPECT_THROW(lines.LoadFromFile(dir / "odd", {}, "UTF-16LE"), ESynFileEncodingError);
    EXPECT_EQ(lines.FileEncoding(), "WINDOWS-1252");
    EXPECT_EQ(store.LineBytes(0).substr(0, 8), "Le café");
}

TEST(FileEncoding, ACharacterTheEncodingCannotHoldIsRefusedAndNothingIsWritten) {
    TempDir dir;
    const std::string original = Encoded("ISO-8859-1", kLatin);
    WriteBytes(dir / "in", original);
    TSynEditStringList store;
    TSynEditLines lines(store);
    lines.LoadFromFile(dir / "in");
    ASSERT_EQ(lines.FileEncoding(), "ISO-8859-1");
    store.InsertText(3, 2, "日");
    try {
        // Saves over the file that was loaded, so a save that wrote anything before failing would
        // show in the comparison with original.
        lines.SaveToFile(dir / "in");
        FAIL() << "saved a character Latin-1 cannot hold";
    } catch (const ESynFileEncodingError& error) {
        // LineNo counts from 1, like the line number given to InsertText above.
        EXPECT_EQ(error.LineNo(), 2);
        EXPECT_NE(std::string(error.what()).find("line 2"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(ReadBytes(dir / "in") == original);
    // In UTF-8 it can be saved.
    lines.SetFileEncoding("UTF-8", false);
    lines.SaveToFile(dir / "in");
    EXPECT_NE(ReadBytes(dir / "in").find("日"), std::string::npos);
}

TEST(FileEncoding, SaveAsEncodingWritesItsMarkAndReadsBack) {
    TempDir dir;
    TSynEditStringList store;
    store.AddStrings({"naïve", "€ sign"});
    TSynEditLines lines(store);
    for (const char* encoding : {"UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE", "UTF-8"}) {
        // The second argument asks for a byte order mark, so the reader below can recognise the
        // encoding without being told, UTF-8 included.
        lines.SetFileEncoding(encoding, true);
        lines.SaveToFile(dir / "out");
        const std::string bytes = ReadBytes(dir / "out");
        EXPECT_EQ(bytes.substr(0, BomBytes(encoding).size()), BomBytes(encoding)) << encoding;
        TSynEditStringList again;
        TSynEditLines reader(again);
        reader.LoadFromFile(dir / "out");
        EXPECT_EQ(reader.FileEncoding(), encoding);
        EXPECT_TRUE(reader.FileHasBom());
        EXPECT_EQ(AllLines(again), AllLines(store)) << encoding;
    }
}

// ---------------------------------------------------------------- line endings

TEST(LineEndings, NewLinesTakeTheDominantBreakAndANewTextEndsWithOne) {
    TempDir dir;
    WriteBytes(dir / "in", "a\r\nb\r\nc\nd");
    TSynEditStringList store;
    TSynEditLines lines(store);
    lines.LoadFromFile(dir / "in");
    // CR LF ends two lines and LF one, so CR LF is dominant; d has no break and adds nothing to
    // the count.
    EXPECT_EQ(store.DefaultLineEnding(), TSynLineEnding::CrLf);
    EXPECT_FALSE(store.FinalLineBreak());
    store.BreakLine(2, 1);             // "a" | "" : the new break is CR LF
    store.InsertLineRun(4, 1, "new");  // before "c"
    store.BreakLine(2, store.Count()); // "d" split: its missing break stays missing
    lines.SaveToFile(dir / "out");
    // Splitting d gives it the dominant CR LF, and the empty line after it takes over the missing
    // break. The file therefore ends with "d\r\n" and nothing for the last line.
    EXPECT_EQ(ReadBytes(dir / "out"), "a\r\n\r\nb\r\nnew\r\nc\nd\r\n");

    TSynEditStringList fresh;
    TSynEditLines newText(fresh);
    fresh.InsertText(1, 1, "x");
    fresh.BreakLine(2, 1);
    fresh.InsertText(1, 2, "y");
    newText.SaveToFile(dir / "new");
    EXPECT_EQ(ReadBytes(dir / "new"), "x\ny\n");
}

TEST(LineEndings, ConvertingIsOneUndoStep) {
    TempDir dir;
    const std::string original = "a\r\nb\nc\rd\r\ne";
    WriteBytes(dir / "in", original);
    TSynEditStringList store;
    TSynEditLines lines(store);
    lines.LoadFromFile(dir / "in");
    // The last line, e, had no break and must not gain one from any of the conversions.
    const struct {
        TSynLineEnding ending;
        std::string bytes;
    } cases[] = {{TSynLineEnding::Lf, "a\nb\nc\nd\ne"},
                 {TSynLineEnding::CrLf, "a\r\nb\r\nc\r\nd\r\ne"},
                 {TSynLineEnding::Cr, "a\rb\rc\rd\re"}};
    for (const auto& c : cases) {
        store.ConvertLineEndings(c.ending);
        lines.SaveToFile(dir / "out");
        EXPECT_EQ(ReadBytes(dir / "out"), c.bytes);
        // Starts at -1 so that the 0 checked below can only have come from the call.
        int others = -1;
        EXPECT_EQ(store.DominantLineEnding(&others), c.ending);
        EXPECT_EQ(others, 0);
        ASSERT_TRUE(store.UndoGroup());
        // Nothing is left to undo after one step: the conversion made a single group, and loading
        // recorded none.
        EXPECT_FALSE(store.Undos().HasGroups());
        lines.SaveToFile(dir / "out");
        EXPECT_EQ(ReadBytes(dir / "out"), original);
        ASSERT_TRUE(store.RedoGroup());
        lines.SaveToFile(dir / "out");
        EXPECT_EQ(ReadBytes(dir / "out"), c.bytes);
        // Back to the mixed breaks, so that the next conversion starts from the original too.
        ASSERT_TRUE(store.UndoGroup());
    }
}

// Random breaks, joins, line runs deleted and inserted, and conversions over a mixed file:
// undoing all of it gives the file's bytes back, redoing all gives the edited bytes again.
TEST(LineEndings, UndoAllAndRedoAllRestoreTheBytes) {
    TempDir dir;
    std::mt19937 random(39);
    const char* breaks[] = {"\n", "\r\n", "\r"};
    for (int round = 0; round < 40; ++round) {
        std::string original;
        const int lineCount = 1 + int(random() % 12);
        for (int l = 0; l < lineCount; ++l) {
            // Zero to three copies of a letter that differs by line, so empty lines occur and a
            // misplaced line can be recognised.
            original += std::string(random() % 4, char('a' + l));
            // The last line gets a break in about half the rounds; the lines before it need one to
            // be lines at all.
            if (l + 1 < lineCount || random() % 2) original += breaks[random() % 3];
        }
        WriteBytes(dir / "in", original);
        TSynEditStringList store;
        TSynEditLines lines(store);
        lines.LoadFromFile(dir / "in");
        for (int step = 0; step < 12; ++step) {
            const int count = store.Count();
            // The maximum avoids a remainder by zero once the deletions have emptied the list; the
            // line number is then 1.
            const int lineNo = 1 + int(random() % std::max(count, 1));
            switch (random() % 6) {
            case 0: // an empty list would gain a line no undo item records
                if (count > 0) store.BreakLine(1 + int(random() % 3), lineNo);
                break;
            case 1:
                store.JoinLines(lineNo, random() % 2 ? "" : "-");
                break;
            case 2:
                if (count > 0) store.DeleteLineRun(lineNo, 1 + int(random() % 2));
                break;
            case 3:
                store.InsertLineRun(lineNo, 1 + int(random() % 2), "ins");
                break;
            case 4:
                store.ConvertLineEndings(TSynLineEnding(1 + random() % 3));
                break;
            default:
                if (count > 0) store.InsertText(1, lineNo, "t");
                break;
            }
        }
        lines.SaveToFile(dir / "edited");
        // Must be read before the undo loop, as it is what the redo loop has to arrive at.
        const std::string edited = ReadBytes(dir / "edited");
        // UndoGroup returns false when no group is left, which ends the loop.
        while (store.UndoGroup()) {
        }
        lines.SaveToFile(dir / "out");
        ASSERT_EQ(ReadBytes(dir / "out"), original) << "round " << round;
        while (store.RedoGroup()) {
        }
        lines.SaveToFile(dir / "out");
        ASSERT_EQ(ReadBytes(dir / "out"), edited) << "round " << round;
    }
}

} // namespace

namespace {

TEST(FileEncoding, EveryChoosableEncodingConvertsBothWays) {
    for (const std::string_view encoding : ChoosableEncodings()) {
        EXPECT_TRUE(EncodingKnown(encoding)) << encoding;
        const TSynEncoded plain = Encode(encoding, "plain ASCII text\n");
        ASSERT_TRUE(plain.ok) << encoding;
        // A failed conversion gives an empty optional, which never equals the expected one, so no
        // separate check for success is needed.
        EXPECT_EQ(DecodeExact(encoding, plain.bytes),
                  std::optional<std::string>("plain ASCII text\n"))
            << encoding;
    }
}

} // namespace
