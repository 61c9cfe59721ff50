// Colour schemes: readable text in Light and Dark for every attribute of every language, distinct
// colours for the main roles, Classic giving back today's colours exactly, the choice kept.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QPalette>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/color_schemes.h"
#include "app/editor_unit.h"
#include "app/preferences_window.h"
#include "app/settings.h"
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterCpp.h"
#include "highlight/SynHighlighterHTML.h"
#include "highlight/SynHighlighterLanguages.h"
#include "highlight/SynHighlighterPython.h"
#include "tests/support/fresh_config_test.h"
#include "tests/support/qt_test_app.h"
#include "text/SynEditTextBuffer.h"

namespace quillet {
namespace {

// Contrast checks here compare with GE, so a pair that comes out at exactly 4.5 still passes.
constexpr double kMinContrast = 4.5;

// A plain colour keeps the top byte clear: 0x00FFFFFF passes and 0x01000000 does not. The cast to
// an unsigned type makes the mask work on the bits alone, whatever the sign of the value.
bool IsRgb(TColor c) {
    return (std::uint32_t(c) & 0xFF000000u) == 0;
}

// What a token's text is drawn in: its own colours, or the scheme's where it has none.
void ExpectReadable(const TColorScheme& s, const TSynHighlighterAttributes& a,
                    const std::string& where) {
    // clNone means the attribute leaves that side to the scheme, so it is resolved before anything
    // is measured. An attribute with only a background of its own is therefore checked against the
    // scheme's plain text colour.
    const TColor fg = a.Foreground() == clNone ? s.foreground : a.Foreground();
    const TColor bg = a.Background() == clNone ? s.background : a.Background();
    // The assertion has to come before the ratios, which make sense only for plain colours. Being
    // fatal inside a helper, it leaves this function alone, and the caller goes on with its next
    // attribute or token.
    ASSERT_TRUE(IsRgb(fg) && IsRgb(bg)) << where << " " << a.KeyName() << ": not a plain colour";
    EXPECT_GE(ContrastRatio(fg, bg), kMinContrast) << where << " " << a.KeyName();
    // The caret's line lies under every token when it is highlighted.
    if (a.Background() == clNone)
        EXPECT_GE(ContrastRatio(fg, s.currentLine), kMinContrast)
            << where << " " << a.KeyName() << " on the current line";
}

// The path is relative, so the test depends on the folder it is run from. A sample that cannot be
// opened gives an empty string here and no error; the caller's check on the line count reports it.
std::string ReadSample(const std::string& name) {
    std::ifstream in("../highlight/data/sample." + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Classic is exempt: it is the stored form's colours, today's look, kept as they are.
TEST(ColorSchemes, EveryAttributeOfEveryLanguageIsReadableInLightAndDark) {
    for (const TColorScheme& scheme : ColorSchemeTables()) {
        const std::string name = ColorSchemeCaption(scheme.id).toStdString();
        EXPECT_GE(ContrastRatio(scheme.foreground, scheme.background), kMinContrast) << name;
        // Scheme and language are combined in full, with a highlighter asked of make() for each
        // pair, so one scheme's check does not build on the colours applied for another.
        for (const TSynLanguageEntry& entry : AllLanguages()) {
            auto highlighter = entry.make();
            ApplySchemeToHighlighter(*highlighter, scheme);
            // This pass covers attributes the sample text may never use; the token pass further
            // down covers what the scanner actually hands out.
            for (int i = 0; i < highlighter->AttributeCount(); ++i)
                ExpectReadable(scheme, *highlighter->AttributeAt(i), name + " " + entry.name);

            // The attributes tokens really carry, merged ones included, on the language's sample.
            TSynEditStringList lines;
            lines.SetText(ReadSample(entry.name));
            // An unreadable sample arrives as empty text and would leave the token loop with
            // nothing to check. The fatal assertion ends the test and names the language.
            ASSERT_GT(lines.Count(), 5) << entry.name;
            // Tokens on a line can depend on the lines above it, as inside a comment left open.
            // The text is attached and its pending lines scanned first, so that StartAtLine can
            // begin anywhere with the right state.
            highlighter->AttachLines(lines);
            highlighter->ScanPendingLines(lines);
            int tokens = 0;
            for (int line = 0; line < lines.Count(); ++line) {
                highlighter->StartAtLine(line);
                // A token without an attribute has no colours to check and is passed over, but it
                // still counts towards the total, which shows that the scanner moved at all.
                for (; !highlighter->AtLineEnd(); highlighter->NextToken(), ++tokens)
                    if (const TSynHighlighterAttributes* a = highlighter->TokenAttribute())
                        ExpectReadable(scheme, *a,
                                       name + " " + entry.name + " line " +
                                           std::to_string(line + 1));
            }
            // The line list was declared after the highlighter and is destroyed before it, so the
            // tie between them is undone while both still exist.
            highlighter->DetachLines(lines);
            EXPECT_GT(tokens, 0) << entry.name;
        }
    }
}

TEST(ColorSchemes, TheControlsOwnTextIsReadableInLightAndDark) {
    for (const TColorScheme& s : ColorSchemeTables()) {
        const std::string name = ColorSchemeCaption(s.id).toStdString();
        // Each entry holds a text colour and the ground it is drawn on. Unlike in ExpectReadable,
        // clNone is not replaced by a scheme colour here, so both halves must be set in the scheme
        // itself.
        const std::pair<const char*, std::pair<TColor, TColor>> texts[] = {
            {"selection", {s.selectionForeground, s.selectionBackground}},
            {"highlight-all", {s.highlightAllForeground, s.highlightAllBackground}},
            {"line numbers", {s.lineNumbers, s.gutterBackground}},
            {"Ctrl link", {s.mouseLink, s.background}},
            {"folded marker", {s.foldedMarker, s.background}},
            {"plain text on a bracket", {s.foreground, s.bracketBackground}},
        };
        for (const auto& [what, colours] : texts)
            EXPECT_GE(ContrastRatio(colours.first, colours.second), kMinContrast)
                << name << " " << what;
        // Brackets keep each token's colour: every role stays readable on their tint.
        for (const TSchemeRoleStyle& role : s.roles)
            EXPECT_GE(ContrastRatio(role.foreground, s.bracketBackground), kMinContrast)
                << name << " bracket";
    }
}

// Comparing each role with each later one gives 28 pairs for the eight roles in the list. Only
// foregrounds are compared, since these are what tells two tokens on the same ground apart.
TEST(ColorSchemes, MainRolesHaveDistinctColours) {
    using R = TSynAttributeRole;
    const R main[] = {R::Comment,      R::String, R::Number, R::Keyword,
                      R::Preprocessor, R::Type,   R::Error,  R::Plain};
    for (const TColorScheme& s : ColorSchemeTables()) {
        for (R a : main)
            for (R b : main) {
                // Skips a role paired with itself, whose distance would be 0, and the mirror image
                // of a pair that is checked anyway.
                if (a >= b) continue;
                const TColor ca = s.Role(a).foreground, cb = s.Role(b).foreground;
                // Apart enough to be told apart, not merely different numbers.
                const int distance = std::abs(Red(ca) - Red(cb)) + std::abs(Green(ca) - Green(cb)) +
                                     std::abs(Blue(ca) - Blue(cb));
                // The distance adds up the differences of the three channels, so it runs from 0 to
                // 765. Two colours 20 apart in each channel reach 60 and pass; 19 apart in each
                // gives 57 and fails.
                EXPECT_GE(distance, 60) << ColorSchemeCaption(s.id).toStdString() << ": "
                                        << RoleName(a) << " and " << RoleName(b);
            }
    }
}

// Each test starts the program afresh over its own empty configuration folder.
class WindowSchemes : public test::TFreshConfigTest {
protected:
    // The palette belongs to the whole application and would outlast the test that set it. It is
    // put back here and not at the end of a test body, because this also runs after a fatal
    // assertion.
    void TearDown() override {
        QApplication::setPalette(QPalette());
        TFreshConfigTest::TearDown();
    }
    // The store is reopened before the window is built, so a second call in one test behaves like
    // a new run of the program and not like a second window over the old state. The empty list
    // means that no file is opened.
    std::unique_ptr<TQuillet> Start() {
        TSettingsStore::Reopen();
        return std::make_unique<TQuillet>(std::vector<std::string>{});
    }
};

// Takes the first of the window's highlighters that is a T or derives from it. The reference is to
// the window's own object, so it must not be used after the window is gone. A missing type throws,
// which the test framework reports as a failure.
template <typename T> T& Component(TQuillet& window) {
    for (TSynCustomHighlighter* highlighter : WindowHighlighters(window))
        if (auto* component = dynamic_cast<T*>(highlighter)) return *component;
    throw std::logic_error("no such highlighter component");
}

// Everything a scheme may touch, as text, so that two windows compare in one assertion.
std::string Colours(TQuillet& w) {
    std::ostringstream out;
    TSynEdit& e = w.SynEdit();
    // The enumerations are cast to int so that the stream can print them. The leading name makes a
    // failed comparison show which part of the window differs.
    auto record = [&out](const char* name, const TSynSelectedColor& r) {
        out << name << ' ' << r.Background() << ' ' << r.Foreground() << ' ' << r.FrameColor()
            << ' ' << int(r.FrameStyle()) << ' ' << int(r.FrameEdges()) << ' ' << int(r.Style())
            << ' ' << int(r.StyleMask()) << '\n';
    };
    out << "control " << e.Color() << ' ' << e.FontColor() << ' ' << e.RightEdgeColor() << ' '
        << e.Gutter().Color() << ' ' << e.RightGutter().Color() << '\n';
    record("selection", e.MarkupSelection().MarkupInfoSelection());
    record("incremental", e.MarkupSelection().MarkupInfoIncr());
    record("bracket", e.BracketMatchColor());
    record("highlight-all", e.HighlightAllColor());
    record("link", e.MouseLinkColor());
    record("folded", e.FoldedCodeColor());
    record("word group", e.MarkupWordGroup().MarkupInfo());
    record("current line", e.LineHighlightColor());
    for (int i = 0; i < e.Gutter().PartCount(); ++i)
        record("gutter part", e.Gutter().Part(i).MarkupInfo());
    // The lines follow the order of the window's list, so two windows compare equal only if they
    // hold the same highlighters in the same order, with the same attributes.
    for (TSynCustomHighlighter* h : WindowHighlighters(w))
        for (int i = 0; i < h->AttributeCount(); ++i) {
            const TSynHighlighterAttributes& a = *h->AttributeAt(i);
            out << a.KeyName() << ' ' << a.Background() << ' ' << a.Foreground() << ' '
                << a.FrameColor() << ' ' << int(a.FrameStyle()) << ' ' << int(a.FrameEdges()) << ' '
                << int(a.Style()) << ' ' << int(a.StyleMask()) << '\n';
        }
    return out.str();
}

// The baseline comes from a window on which no scheme was ever chosen. A second window is then
// taken through the schemes and back, and any single colour, frame or style left behind makes the
// final comparison fail.
TEST_F(WindowSchemes, ClassicAfterDarkGivesTodaysColoursBack) {
    auto fresh = Start();
    const std::string today = Colours(*fresh);
    EXPECT_EQ(WindowColorScheme(*fresh), TColorSchemeId::Classic);
    // The first window is destroyed before the store is reopened by the next Start, so the two
    // never run side by side.
    fresh.reset();

    auto window = Start();
    window->SetHighlightLang(".cpp");
    // Starts from Classic and then goes from one scheme to the other in both directions, so
    // leftovers of either have a chance to show. The window is not told directly: writing to the
    // store has to be enough.
    for (TColorSchemeId id : {TColorSchemeId::Dark, TColorSchemeId::Light, TColorSchemeId::Dark}) {
        StoreColorScheme(TSettingsStore::Instance(), id);
        EXPECT_EQ(WindowColorScheme(*window), id);
        EXPECT_NE(Colours(*window), today);
    }
    // The inequality above would hold after any change of colour at all. This pins one value to
    // the scheme's table.
    EXPECT_EQ(window->SynEdit().Color(), ColorSchemeTable(TColorSchemeId::Dark)->background);
    StoreColorScheme(TSettingsStore::Instance(), TColorSchemeId::Classic);
    EXPECT_EQ(Colours(*window), today);
}

TEST_F(WindowSchemes, TheSchemeColoursTheWindowsHighlightersAndFollowsTheCurrentLine) {
    auto window = Start();
    // The choice is stored after the window was built, so what follows tests a change in a running
    // window and not the colours picked at start.
    StoreColorScheme(TSettingsStore::Instance(), TColorSchemeId::Dark);
    const TColorScheme& dark = *ColorSchemeTable(TColorSchemeId::Dark);
    TSynCppSyn& cpp = Component<TSynCppSyn>(*window);
    EXPECT_EQ(cpp.CommentAttri()->Foreground(), dark.Role(TSynAttributeRole::Comment).foreground);
    EXPECT_EQ(cpp.DirecAttri()->Foreground(),
              dark.Role(TSynAttributeRole::Preprocessor).foreground);
    EXPECT_EQ(Component<TSynPythonSyn>(*window).StringAttri()->Foreground(),
              dark.Role(TSynAttributeRole::String).foreground);
    EXPECT_EQ(window->SynEdit().LineHighlightColor().Background(), clNone)
        << "the current line is off by default";
    // The window's own components, with the colours of its stored form under the scheme's.
    const std::vector<TSynCustomHighlighter*> components = WindowHighlighters(*window);
    // A lower bound keeps the loop from passing on an empty list, yet lets further languages be
    // added without touching the test.
    EXPECT_GE(components.size(), 16u);
    for (TSynCustomHighlighter* component : components)
        for (int i = 0; i < component->AttributeCount(); ++i)
            ExpectReadable(dark, *component->AttributeAt(i), "window component");

    // The preferences are copied, changed in one field and written back whole, so the others keep
    // their values. Building a new TPreferences here would reset them.
    TPreferences p = TSettingsStore::Instance().Preferences();
    p.highlightCurrentLine = true;
    TSettingsStore::Instance().SetPreferences(p);
    EXPECT_EQ(window->SynEdit().LineHighlightColor().Background(), dark.currentLine);
    // Naming a file applies the preferences again; the scheme's tint stays.
    window->SetHighlightLang(".py");
    EXPECT_EQ(window->SynEdit().LineHighlightColor().Background(), dark.currentLine);
}

TEST_F(WindowSchemes, TheChoiceMadeInPreferencesIsThereAtTheNextStart) {
    auto first = Start();
    TPreferencesWindow preferences(TSettingsStore::Instance());
    ASSERT_NE(preferences.ColourScheme, nullptr);
    // Only the first nine characters are compared, the length of the word, so the entry may say
    // more after it.
    EXPECT_EQ(preferences.ColourScheme->currentText().left(9), QStringLiteral("Automatic"));
    // findText returns -1 if no entry has exactly this text, and index -1 clears the box instead
    // of choosing a scheme. A renamed entry therefore surfaces at the next check.
    preferences.ColourScheme->setCurrentIndex(
        preferences.ColourScheme->findText(QStringLiteral("Dark")));
    EXPECT_EQ(WindowColorScheme(*first), TColorSchemeId::Dark) << "applied at once";
    first.reset();

    auto second = Start();
    EXPECT_EQ(WindowColorScheme(*second), TColorSchemeId::Dark);
    EXPECT_EQ(second->SynEdit().Color(), ColorSchemeTable(TColorSchemeId::Dark)->background);
    // Reading the file itself shows that the choice was written to disk and under which key and
    // spelling, which asking the store alone could not prove.
    QFile file(TSettingsStore::Instance().FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("colorScheme=dark"));
}

TEST_F(WindowSchemes, ADarkDesktopGivesDarkUnlessTheUserChose) {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2B, 0x2B, 0x2B));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    // The palette must be in place before Start, since this test is about what a window picks when
    // it opens.
    QApplication::setPalette(dark);
    {
        auto window = Start();
        EXPECT_EQ(WindowColorScheme(*window), TColorSchemeId::Dark);
    }
    // Classic chosen by the user is not the same as no choice: on this dark desktop the first must
    // give Classic, where the second gave Dark.
    StoreColorScheme(TSettingsStore::Instance(), TColorSchemeId::Classic);
    {
        auto window = Start();
        EXPECT_EQ(WindowColorScheme(*window), TColorSchemeId::Classic);
    }
    // Without taking the choice back, the stored Classic would satisfy the last check whatever the
    // desktop looked like.
    StoreColorScheme(TSettingsStore::Instance(), std::nullopt);
    QApplication::setPalette(QPalette());
    {
        auto window = Start();
        EXPECT_EQ(WindowColorScheme(*window), TColorSchemeId::Classic)
            << "a light desktop keeps today's look";
    }
}

TEST_F(WindowSchemes, AutomaticFollowsTheDesktopWhileTheProgramRuns) {
    auto window = Start();
    ASSERT_EQ(WindowColorScheme(*window), TColorSchemeId::Classic);
    QPalette dark;
    // Only the window colour is changed, so this alone must be enough for the desktop to count as
    // dark.
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    QApplication::setPalette(dark);
    // A palette change reaches the widgets through events, so the loop is run once before the
    // scheme is read.
    QApplication::processEvents();
    EXPECT_EQ(WindowColorScheme(*window), TColorSchemeId::Dark);
    QApplication::setPalette(QPalette());
    QApplication::processEvents();
    EXPECT_EQ(WindowColorScheme(*window), TColorSchemeId::Classic);
}

TEST_F(WindowSchemes, AnUnknownStoredSchemeFollowsTheDesktop) {
    TSettingsStore::Instance().Set(settings_keys::kColorScheme, QStringLiteral("purple"));
    auto window = Start();
    // An unknown word reads back as no choice at all, the same state as a store where nothing was
    // picked, so no separate error path is needed.
    EXPECT_EQ(StoredColorScheme(TSettingsStore::Instance()), std::nullopt);
    EXPECT_EQ(WindowColorScheme(*window), TColorSchemeId::Classic);
}

} // namespace
} // namespace quillet
