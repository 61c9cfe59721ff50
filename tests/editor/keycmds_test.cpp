// Command names, key bindings, the default table, the binding stream and key dispatch.
#include "editor/SynEditKeyCmds.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace quillet;

namespace {

// One expected row. The code is a plain int and is converted to TSynEditorCommand where it is
// compared. The position of a row counts too, since the listing test compares the names in
// sequence, so a new command has to be entered here at the place it has in the real table.
struct NameRow {
    const char* name;
    int code;
};

// The command-name table as published, row by row.
const std::vector<NameRow> kExpectedNames = {
    {"ecNone", 0},
    {"ecLeft", 1},
    {"ecRight", 2},
    {"ecUp", 3},
    {"ecDown", 4},
    {"ecWordLeft", 5},
    {"ecWordRight", 6},
    {"ecLineStart", 7},
    {"ecLineEnd", 8},
    {"ecPageUp", 9},
    {"ecPageDown", 10},
    {"ecPageLeft", 11},
    {"ecPageRight", 12},
    {"ecPageTop", 13},
    {"ecPageBottom", 14},
    {"ecEditorTop", 15},
    {"ecEditorBottom", 16},
    {"ecGotoXY", 17},
    {"ecLineTextStart", 18},
    {"ecSelLeft", 101},
    {"ecSelRight", 102},
    {"ecSelUp", 103},
    {"ecSelDown", 104},
    {"ecSelWordLeft", 105},
    {"ecSelWordRight", 106},
    {"ecSelLineStart", 107},
    {"ecSelLineEnd", 108},
    {"ecSelPageUp", 109},
    {"ecSelPageDown", 110},
    {"ecSelPageLeft", 111},
    {"ecSelPageRight", 112},
    {"ecSelPageTop", 113},
    {"ecSelPageBottom", 114},
    {"ecSelEditorTop", 115},
    {"ecSelEditorBottom", 116},
    {"ecSelGotoXY", 117},
    {"ecSelLineTextStart", 118},
    {"ecColSelLeft", 151},
    {"ecColSelRight", 152},
    {"ecColSelUp", 153},
    {"ecColSelDown", 154},
    {"ecColSelWordLeft", 155},
    {"ecColSelWordRight", 156},
    {"ecColSelLineStart", 157},
    {"ecColSelLineEnd", 158},
    {"ecColSelPageUp", 159},
    {"ecColSelPageDown", 160},
    {"ecColSelPageLeft", 161},
    {"ecColSelPageRight", 162},
    {"ecColSelPageTop", 163},
    {"ecColSelPageBottom", 164},
    {"ecColSelEditorTop", 165},
    {"ecColSelEditorBottom", 166},
    {"ecColSelLineTextStart", 168},
    {"ecSelectAll", 199},
    {"ecDeleteLastChar", 501},
    {"ecDeleteChar", 502},
    {"ecDeleteWord", 503},
    {"ecDeleteLastWord", 504},
    {"ecDeleteBOL", 505},
    {"ecDeleteEOL", 506},
    {"ecDeleteLine", 507},
    {"ecClearAll", 508},
    {"ecLineBreak", 509},
    {"ecInsertLine", 510},
    {"ecChar", 511},
    {"ecImeStr", 550},
    {"ecUndo", 601},
    {"ecRedo", 602},
    {"ecCut", 603},
    {"ecCopy", 201},
    {"ecPaste", 604},
    {"ecScrollUp", 211},
    {"ecScrollDown", 212},
    {"ecScrollLeft", 213},
    {"ecScrollRight", 214},
    {"ecInsertMode", 221},
    {"ecOverwriteMode", 222},
    {"ecToggleMode", 223},
    {"ecBlockIndent", 610},
    {"ecBlockUnindent", 611},
    {"ecTab", 612},
    {"ecShiftTab", 613},
    {"ecMatchBracket", 250},
    {"ecNormalSelect", 231},
    {"ecColumnSelect", 232},
    {"ecLineSelect", 233},
    {"ecBlockSetBegin", 235},
    {"ecBlockSetEnd", 236},
    {"ecBlockToggleHide", 237},
    {"ecBlockHide", 238},
    {"ecBlockShow", 239},
    {"ecBlockMove", 240},
    {"ecBlockCopy", 241},
    {"ecBlockDelete", 242},
    {"ecBlockGotoBegin", 243},
    {"ecBlockGotoEnd", 244},
    {"ecAutoCompletion", 650},
    {"ecUserFirst", 1001},
    {"ecGotoMarker0", 301},
    {"ecGotoMarker1", 302},
    {"ecGotoMarker2", 303},
    {"ecGotoMarker3", 304},
    {"ecGotoMarker4", 305},
    {"ecGotoMarker5", 306},
    {"ecGotoMarker6", 307},
    {"ecGotoMarker7", 308},
    {"ecGotoMarker8", 309},
    {"ecGotoMarker9", 310},
    {"ecSetMarker0", 351},
    {"ecSetMarker1", 352},
    {"ecSetMarker2", 353},
    {"ecSetMarker3", 354},
    {"ecSetMarker4", 355},
    {"ecSetMarker5", 356},
    {"ecSetMarker6", 357},
    {"ecSetMarker7", 358},
    {"ecSetMarker8", 359},
    {"ecSetMarker9", 360},
    {"ecToggleMarker0", 361},
    {"ecToggleMarker1", 362},
    {"ecToggleMarker2", 363},
    {"ecToggleMarker3", 364},
    {"ecToggleMarker4", 365},
    {"ecToggleMarker5", 366},
    {"ecToggleMarker6", 367},
    {"ecToggleMarker7", 368},
    {"ecToggleMarker8", 369},
    {"ecToggleMarker9", 370},
    {"EcFoldLevel1", 371},
    {"EcFoldLevel2", 372},
    {"EcFoldLevel3", 373},
    {"EcFoldLevel4", 374},
    {"EcFoldLevel5", 375},
    {"EcFoldLevel6", 376},
    {"EcFoldLevel7", 377},
    {"EcFoldLevel8", 378},
    {"EcFoldLevel9", 379},
    {"EcFoldLevel0", 380},
    {"EcFoldCurrent", 381},
    {"EcUnFoldCurrent", 382},
    {"EcToggleMarkupWord", 383},
    {"ecToggleComment", 1101},
    // the line operations
    {"ecDuplicateLines", 1102},
    {"ecMoveLinesUp", 1103},
    {"ecMoveLinesDown", 1104},
    {"ecJoinLines", 1105},
    {"ecUpperCase", 1106},
    {"ecLowerCase", 1107},
    {"ecSortLines", 1108},
    {"ecTrimTrailingBlanks", 1109},
    {"ecAddCaretAbove", 1120},
    {"ecAddCaretBelow", 1121},
    {"ecAddNextOccurrence", 1122},
    {"ecSingleCaret", 1123},
};

// Collects the names in the order the callback receives them. Each string_view is copied into an
// owned string, so the result does not depend on how long the viewed text lives.
std::vector<std::string> ListedNames() {
    std::vector<std::string> names;
    ListCommandNames([&](std::string_view name) { names.emplace_back(name); });
    return names;
}

// Modifier sets shared by the tables below. In a stored shortcut they weigh 8192 for Shift, 16384
// for Ctrl and 32768 for Alt, so kCtrlAltShift adds 57344 to the key code.
constexpr TShiftState kCtrlShift = ssCtrl | ssShift;
constexpr TShiftState kAltShift = ssAlt | ssShift;
constexpr TShiftState kCtrlAltShift = ssCtrl | ssAlt | ssShift;

} // namespace

// ---------------------------------------------------------------------------------------------
// Command names

TEST(CommandNames, ListsEveryRowInTableOrder) {
    // Comparing the sizes first turns a forgotten row into a short message with two numbers and
    // ends the test before the two long lists are printed.
    ASSERT_EQ(kExpectedNames.size(), std::size_t(kCommandNameCount));
    std::vector<std::string> expected;
    for (const NameRow& row : kExpectedNames)
        expected.emplace_back(row.name);
    EXPECT_EQ(ListedNames(), expected);
}

// Goes through each row in three ways: name to code, code to name, and code to text and back. The
// last way passes through the functions that also accept bare numbers, so it shows that a named
// code survives that route as well.
TEST(CommandNames, EveryNameAndCodeRoundTrips) {
    for (const NameRow& row : kExpectedNames) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CommandNameToValue(row.name), std::optional<TSynEditorCommand>(row.code));
        EXPECT_EQ(CommandValueToName(TSynEditorCommand(row.code)),
                  std::optional<std::string>(row.name));
        EXPECT_EQ(TextToCommand(CommandToText(TSynEditorCommand(row.code))),
                  TSynEditorCommand(row.code));
    }
}

// The list does not run in code order: ecCopy is 201 but stands between ecCut with 603 and ecPaste
// with 604. Sorting the table by code would break this.
TEST(CommandNames, CopyStandsBetweenCutAndPaste) {
    const std::vector<std::string> names = ListedNames();
    auto cut = std::find(names.begin(), names.end(), "ecCut");
    ASSERT_NE(cut, names.end());
    // Both following elements are dereferenced below, so cut + 2 must be at most the last element
    // and not end().
    ASSERT_LE(cut + 2, names.end() - 1);
    EXPECT_EQ(*(cut + 1), "ecCopy");
    EXPECT_EQ(*(cut + 2), "ecPaste");
}

// Letter case is ignored, but the text has to match a name from end to end: a trailing blank, a
// missing last letter and an empty string all find nothing. ecColSelGotoXY would be 17 + 150 =
// 167, a code for which the table has no row.
TEST(CommandNames, LookupIgnoresCaseAndNeedsTheWholeName) {
    struct Case {
        const char* name;
        std::optional<TSynEditorCommand> expected;
    };
    const Case cases[] = {
        {"ecfoldlevel3", EcFoldLevel3}, {"ECCOPY", ecCopy}, {"EcCopy", ecCopy},
        {"ecUSERfirst", ecUserFirst},   {"ecnone", ecNone}, {"ecCopy ", std::nullopt},
        {"ecCop", std::nullopt},        {"", std::nullopt}, {"ecColSelGotoXY", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommandNameToValue(c.name), c.expected);
    }
}

// A code without a name is shown in decimal and read back from decimal. 167 is the gap in the
// column-selection family, and 1500 lies outside the table altogether. CommandValueToName reports
// such a code as nullopt, while CommandToText falls back to the digits.
TEST(CommandNames, UnnamedCodesAreShownAndReadAsNumbers) {
    EXPECT_EQ(CommandValueToName(167), std::nullopt);
    EXPECT_EQ(CommandToText(167), "167");
    EXPECT_EQ(CommandToText(1500), "1500");
    EXPECT_EQ(TextToCommand("1500"), TSynEditorCommand(1500));
    // 65535 is the highest number accepted. One more is refused below instead of wrapping round to
    // 0, which would read as ecNone.
    EXPECT_EQ(TextToCommand("65535"), TSynEditorCommand(65535));
    // Refused in turn: a number above the range, a sign, trailing letters, no text, a leading
    // blank, and a word that is neither a known name nor a number.
    for (const char* bad : {"65536", "-1", "12x", "", " 12", "ecNothing"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(TextToCommand(bad), std::nullopt);
    }
}

namespace {

// Registers converters for the test's duration, so no test sees another's.
class ScopedConverters {
public:
    // Both converters are moved into the registration, and the object keeps just the returned id.
    // Either of them may be nullptr when one direction is not needed.
    ScopedConverters(TCommandNameToValue nameToValue, TCommandValueToName valueToName)
        : id_(RegisterCommandNameConverters(std::move(nameToValue), std::move(valueToName))) {}
    // Runs on each way out of the scope, including the early return of a failed ASSERT, so the
    // global registration cannot leak into later tests.
    ~ScopedConverters() { UnregisterCommandNameConverters(id_); }
    // A copy would hold the same id and unregister it a second time.
    ScopedConverters(const ScopedConverters&) = delete;
    ScopedConverters& operator=(const ScopedConverters&) = delete;

private:
    TCommandConverterId id_;
};

} // namespace

// The order of lookup is the built-in table first, then the converters in the order they were
// registered, and the first one that returns a value wins.
TEST(CommandNames, ConvertersAnswerOnlyWhatTheTableDoesNotInRegistrationOrder) {
    // Declared before the converters because the first one captures it by reference. Locals are
    // destroyed in reverse order, so the counter outlives the registration that uses it.
    int firstAsked = 0;
    ScopedConverters first(
        [&](std::string_view name) -> std::optional<TSynEditorCommand> {
            ++firstAsked;
            if (name == "ecMyCommand") return TSynEditorCommand(2000);
            if (name == "ecBoth") return TSynEditorCommand(2001);
            return std::nullopt;
        },
        [](TSynEditorCommand command) -> std::optional<std::string> {
            if (command == 2000) return "ecMyCommand";
            return std::nullopt;
        });
    // Shares the name ecBoth with the first converter but gives it another code, which makes the
    // order visible. It has no value-to-name direction.
    ScopedConverters second(
        [](std::string_view name) -> std::optional<TSynEditorCommand> {
            if (name == "ecBoth") return TSynEditorCommand(3001);
            if (name == "ecOther") return TSynEditorCommand(3002);
            return std::nullopt;
        },
        nullptr);

    EXPECT_EQ(CommandNameToValue("ecMyCommand"), TSynEditorCommand(2000));
    EXPECT_EQ(CommandValueToName(2000), "ecMyCommand");
    // Both converters know this name. The one registered first answers 2001, so the 3001 of the
    // second is not used.
    EXPECT_EQ(CommandNameToValue("ecBoth"), TSynEditorCommand(2001));
    EXPECT_EQ(CommandNameToValue("ecOther"), TSynEditorCommand(3002));
    // The second converter can turn ecOther into 3002 but was registered without the reverse
    // function, and the first does not know the code, so the code stays unnamed.
    EXPECT_EQ(CommandValueToName(3002), std::nullopt);

    // The lookups above have already raised the counter, so it has to start again from zero before
    // the check that a table name does not reach the converters.
    firstAsked = 0;
    EXPECT_EQ(CommandNameToValue("eccopy"), ecCopy);
    EXPECT_EQ(firstAsked, 0) << "a table row answers before any converter is asked";
}

// The converter answers every unknown name with 2222, so if it stayed registered beyond the inner
// block, the lookup after the block would still succeed.
TEST(CommandNames, UnregisteredConvertersAreNoLongerAsked) {
    {
        ScopedConverters scoped(
            [](std::string_view) { return std::optional<TSynEditorCommand>(2222); }, nullptr);
        EXPECT_EQ(CommandNameToValue("anything"), TSynEditorCommand(2222));
    }
    EXPECT_EQ(CommandNameToValue("anything"), std::nullopt);
}

// The selection codes are the movement codes plus a fixed offset, and their names differ just in
// the prefix. For example ecWordLeft is 5, ecSelWordLeft is 105 and ecColSelWordLeft is 155. Code
// that computes a selection command by adding the offset relies on this.
TEST(CommandCodes, FamiliesFollowTheNumbering) {
    for (TSynEditorCommand movement = ecLeft; movement <= ecLineTextStart; ++movement) {
        SCOPED_TRACE(movement);
        // The optional is dereferenced unchecked, which needs a name for each code from 1 to 18.
        // substr(2) used below drops the leading "ec" before the family prefix is put in front.
        const std::string name = *CommandValueToName(movement);
        EXPECT_EQ(CommandValueToName(TSynEditorCommand(movement + ecSelection)),
                  "ecSel" + name.substr(2));
        // Moving to a position has no column-selection form: 17 + 150 = 167 has no name.
        if (movement != ecGotoXY) {
            EXPECT_EQ(CommandValueToName(TSynEditorCommand(movement + ecColumnSelection)),
                      "ecColSel" + name.substr(2));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Shortcuts and bindings

TEST(ShortCut, StoredValueIsKeyPlusModifierWeights) {
    struct Case {
        TVirtualKey key;
        TShiftState shift;
        int stored;
        const char* text;
    };
    const Case cases[] = {
        {VKLetter('Z'), kCtrlShift, 90 + 8192 + 16384, "Ctrl+Shift+Z"},
        {VK_NEXT, kCtrlAltShift, 34 + 8192 + 16384 + 32768, "Ctrl+Alt+Shift+Page Down"},
        {VK_BACK, ssAlt, 8 + 32768, "Alt+Backspace"},
        {VK_INSERT, 0, 45, "Insert"},
        {VKDigit(0), ssCtrl, 48 + 16384, "Ctrl+0"},
        {VKFunction(5), 0, 116, "F5"},
        {VK_EXECUTE, kAltShift, 43 + 8192 + 32768, "Alt+Shift+Execute"},
        {250, 0, 250, "#250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TShortCut shortCut = MakeShortCut(c.key, c.shift);
        EXPECT_EQ(shortCut, c.stored);
        EXPECT_EQ(SplitShortCut(shortCut), std::make_pair(c.key, c.shift));
        EXPECT_EQ(TSynEditKeyStroke::ShortCutToText(shortCut), c.text);
    }
    // Zero stands for no shortcut and gives an empty text, not "#0".
    EXPECT_EQ(TSynEditKeyStroke::ShortCutToText(0), "");
    // Meta and the mouse-button state have no weight in the stored number, so they are dropped and
    // the result equals plain Ctrl+A.
    EXPECT_EQ(MakeShortCut(VKLetter('A'), ssCtrl | ssMeta | ssLeft),
              MakeShortCut(VKLetter('A'), ssCtrl));
}

// Setting a shortcut overwrites the old modifiers and does not merge with them: Meta, set
// beforehand through SetShift, is gone after Ctrl+K is set. The second key follows the same rule
// with fields of its own, and a shortcut of 0 clears it.
TEST(KeyStroke, SettingAShortCutReplacesKeyAndModifiers) {
    TSynEditKeyStrokes strokes;
    TSynEditKeyStroke& stroke = strokes.Add();
    stroke.SetShift(ssMeta);
    stroke.SetShortCut(MakeShortCut(VKLetter('K'), ssCtrl));
    EXPECT_EQ(stroke.Key(), VKLetter('K'));
    EXPECT_EQ(stroke.Shift(), TShiftState(ssCtrl));
    stroke.SetShortCut2(MakeShortCut(VKLetter('C'), 0));
    EXPECT_EQ(stroke.Key2(), VKLetter('C'));
    EXPECT_EQ(stroke.Shift2(), TShiftState(0));
    stroke.SetShortCut2(0);
    EXPECT_EQ(stroke.Key2(), 0);
}

// Uniqueness is judged on the pair of first and second shortcut, not on the first alone. (Ctrl+K,
// none) and (Ctrl+K, C) can therefore exist side by side, while a second (Ctrl+C, none) or
// (Ctrl+K, C) raises an error.
TEST(KeyStroke, DuplicatePairIsRefusedAndTheBindingKeepsItsKeys) {
    TSynEditKeyStrokes strokes;
    // This reference is used again after further Add calls, so bindings must keep their address
    // while the collection grows.
    TSynEditKeyStroke& copy = strokes.Add();
    copy.SetCommand(ecCopy);
    copy.SetShortCut(MakeShortCut(VKLetter('C'), ssCtrl));
    TSynEditKeyStroke& sequence = strokes.Add();
    sequence.SetCommand(ecColumnSelect);
    sequence.SetShortCut(MakeShortCut(VKLetter('K'), ssCtrl));
    sequence.SetShortCut2(MakeShortCut(VKLetter('C'), 0));
    TSynEditKeyStroke& other = strokes.Add();
    other.SetCommand(ecPaste);
    other.SetShortCut(MakeShortCut(VKLetter('V'), ssCtrl));

    struct Case {
        const char* what;
        // The actions run one after the other on the same binding, so each case starts from the
        // state the case before it left behind.
        std::function<void()> action;
        TShortCut shortCutAfter;
        TShortCut shortCut2After;
    };
    // In the first case the binding keeps Ctrl+V. In the second the change to Ctrl+K succeeds and
    // stays, and just the second key is refused, which leaves (Ctrl+K, none).
    const Case refused[] = {
        {"first key of a single binding",
         [&] { other.SetShortCut(MakeShortCut(VKLetter('C'), ssCtrl)); },
         MakeShortCut(VKLetter('V'), ssCtrl), 0},
        {"second key completing a sequence pair",
         [&] {
             other.SetShortCut(MakeShortCut(VKLetter('K'), ssCtrl)); // (Ctrl+K, none) is free
             other.SetShortCut2(MakeShortCut(VKLetter('C'), 0));
         },
         MakeShortCut(VKLetter('K'), ssCtrl), 0},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // Caught by hand because EXPECT_THROW would check the type but not the message.
        // ADD_FAILURE covers the case where nothing is thrown.
        try {
            c.action();
            ADD_FAILURE() << "no error";
        } catch (const ESynKeyError& error) {
            EXPECT_STREQ(error.what(), "Mouse-Shortcut already exists");
        }
        // The refused value must not have been stored: the check for a duplicate has to come
        // before the change or the change has to be undone.
        EXPECT_EQ(other.ShortCut(), c.shortCutAfter);
        EXPECT_EQ(other.ShortCut2(), c.shortCut2After);
    }

    // Re-setting a binding's own value, clearing, and a binding outside a collection are fine.
    EXPECT_NO_THROW(copy.SetShortCut(MakeShortCut(VKLetter('C'), ssCtrl)));
    EXPECT_NO_THROW(other.SetShortCut(0));
    // The collection now has two bindings without any key, so an empty pair does not count as a
    // duplicate.
    EXPECT_NO_THROW(strokes.Add().SetShortCut(0));
    // Ctrl+C is already bound in strokes, but this binding belongs to no collection and so has
    // nothing to be compared with.
    TSynEditKeyStroke loose;
    EXPECT_NO_THROW(loose.SetShortCut(MakeShortCut(VKLetter('C'), ssCtrl)));
}

// The text is the command, " - ", the first shortcut and, if there is one, a blank and the second
// shortcut. The separator stays even when there is no shortcut, so an empty binding reads "ecNone
// - " with a trailing blank.
TEST(KeyStroke, DisplayNameShowsCommandAndBothShortCuts) {
    struct Case {
        TSynEditorCommand command;
        TShortCut shortCut;
        TShortCut shortCut2;
        const char* expected;
    };
    const Case cases[] = {
        {ecCopy, MakeShortCut(VKLetter('C'), ssCtrl), 0, "ecCopy - Ctrl+C"},
        {ecColumnSelect, MakeShortCut(VKLetter('K'), ssCtrl), MakeShortCut(VKLetter('C'), 0),
         "ecColumnSelect - Ctrl+K C"},
        {1500, MakeShortCut(VKFunction(5), ssShift), 0, "1500 - Shift+F5"},
        {ecNone, 0, 0, "ecNone - "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Created outside a collection, so the order in which the two shortcuts are set cannot
        // cause a duplicate error.
        TSynEditKeyStroke stroke;
        stroke.SetCommand(c.command);
        stroke.SetShortCut(c.shortCut);
        stroke.SetShortCut2(c.shortCut2);
        EXPECT_EQ(stroke.DisplayName(), c.expected);
    }
}

// Assign replaces the contents of the target instead of appending to them, and the copies belong
// to the target: Collection() and Index() answer for the new owner.
TEST(KeyStrokes, AssignCopiesEveryBindingAndKeepsItsOwnCollection) {
    TSynEditKeyStrokes source;
    source.LoadDefaultKeys();
    source.Items(3).SetKey2(VKLetter('Q'));
    // Meta cannot be held in a TShortCut. A copy made by way of the shortcut numbers would lose it
    // and fail the byte comparison below.
    source.Items(3).SetShift2(ssMeta);
    TSynEditKeyStrokes target;
    // This binding has to disappear in Assign. If it stayed, the count would be one too high.
    target.AddDefaultKey(ecChar, VKLetter('Q'), 0);
    target.Assign(source);
    ASSERT_EQ(target.Count(), source.Count());
    EXPECT_EQ(target.SaveKeysToBytes(), source.SaveKeysToBytes());
    EXPECT_EQ(target.Items(7).Collection(), &target);
    EXPECT_EQ(target.Items(7).Index(), 7);
    // Assigning a collection to itself must keep its bindings, so clearing the target before
    // reading the source would fail here.
    target.Assign(target);
    EXPECT_EQ(target.Count(), source.Count());
    TSynEditKeyStrokes empty;
    target.Assign(empty);
    EXPECT_EQ(target.Count(), 0);
}

// With one binding, 0 is the only valid index. One past the end and a negative index raise an
// error for reading, and a refused Delete leaves the binding in place, so that Delete(0) can still
// remove it.
TEST(KeyStrokes, OutOfRangeIndexIsAnError) {
    TSynEditKeyStrokes strokes;
    strokes.AddDefaultKey(ecCopy, VKLetter('C'), ssCtrl);
    EXPECT_THROW((void)strokes.Items(1), ESynKeyError);
    EXPECT_THROW((void)strokes.Items(-1), ESynKeyError);
    EXPECT_THROW(strokes.Delete(1), ESynKeyError);
    strokes.Delete(0);
    EXPECT_EQ(strokes.Count(), 0);
}

// ---------------------------------------------------------------------------------------------
// The default table

TEST(DefaultKeys, HasTheListedCountAndNoSecondKeys) {
    TSynEditKeyStrokes strokes;
    // A binding that is not part of the defaults. LoadDefaultKeys has to throw it away: were it to
    // append, the count would be 115.
    strokes.AddDefaultKey(ecChar, VK_F1, 0);
    strokes.LoadDefaultKeys();
    // The classic 105, Ctrl+/ for Toggle Comment, five line operations and three caret commands.
    ASSERT_EQ(strokes.Count(), 114);
    // Searching for the keys of each binding must lead back to its own index. If an earlier
    // binding had the same chord, the search would stop there and return a smaller index.
    for (int index = 0; index < strokes.Count(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(strokes.Items(index).Key2(), 0);
        // No chord is bound twice, so every binding is the first hit for its own keys.
        EXPECT_EQ(
            strokes.IndexOfSingleKey(strokes.Items(index).Key(), strokes.Items(index).Shift()),
            index);
    }
}

// Checks two routes for each chord: the search by index and the lookup used for typing. They must
// agree, and because the defaults have no second keys, no lookup here may report the start of a
// sequence.
TEST(DefaultKeys, ChordsUsersPressMost) {
    struct Case {
        TVirtualKey key;
        TShiftState shift;
        TSynEditorCommand command;
    };
    const Case cases[] = {
        {VK_LEFT, 0, ecLeft},
        {VK_RIGHT, ssShift, ecSelRight},
        {VK_LEFT, ssCtrl, ecWordLeft},
        {VK_RIGHT, kCtrlShift, ecSelWordRight},
        {VK_UP, ssCtrl, ecScrollUp},
        {VK_DOWN, kAltShift, ecColSelDown},
        {VK_HOME, 0, ecLineStart},
        {VK_END, ssCtrl, ecEditorBottom},
        {VK_HOME, kCtrlAltShift, ecColSelEditorTop},
        {VK_NEXT, ssCtrl, ecPageBottom},
        {VK_PRIOR, kCtrlAltShift, ecColSelPageTop},
        {VK_RETURN, 0, ecLineBreak},
        {VKLetter('M'), ssCtrl, ecLineBreak},
        {VK_BACK, 0, ecDeleteLastChar},
        {VK_BACK, ssShift, ecDeleteLastChar},
        {VK_BACK, ssCtrl, ecDeleteLastWord},
        {VK_BACK, ssAlt, ecUndo},
        {VK_BACK, kAltShift, ecRedo},
        {VK_DELETE, 0, ecDeleteChar},
        {VK_DELETE, ssShift, ecCut},
        {VK_INSERT, 0, ecToggleMode},
        {VK_INSERT, ssCtrl, ecCopy},
        {VK_INSERT, ssShift, ecPaste},
        {VK_TAB, 0, ecTab},
        {VK_TAB, ssShift, ecShiftTab},
        {VKLetter('A'), ssCtrl, ecSelectAll},
        {VKLetter('C'), ssCtrl, ecCopy},
        {VKLetter('X'), ssCtrl, ecCut},
        {VKLetter('V'), ssCtrl, ecPaste},
        {VKLetter('Z'), ssCtrl, ecUndo},
        {VKLetter('Z'), kCtrlShift, ecRedo},
        {VKLetter('Y'), ssCtrl, ecDeleteLine},
        {VKLetter('Y'), kCtrlShift, ecDeleteEOL},
        {VKLetter('N'), ssCtrl, ecInsertLine},
        {VKLetter('T'), ssCtrl, ecDeleteWord},
        {VKLetter('I'), kCtrlShift, ecBlockIndent},
        {VKLetter('U'), kCtrlShift, ecBlockUnindent},
        {VKLetter('B'), kCtrlShift, ecMatchBracket},
        {VKLetter('N'), kCtrlShift, ecNormalSelect},
        {VKLetter('C'), kCtrlShift, ecColumnSelect},
        {VKLetter('L'), kCtrlShift, ecLineSelect},
        {VKLetter('M'), ssAlt, EcToggleMarkupWord},
        {VKDigit(0), ssCtrl, ecGotoMarker0},
        {VKDigit(7), ssCtrl, ecGotoMarker7},
        {VKDigit(3), kCtrlShift, ecSetMarker3},
        {VKDigit(1), kAltShift, EcFoldLevel1},
        {VKDigit(9), kAltShift, EcFoldLevel9},
        {VKDigit(0), kAltShift, EcFoldLevel0},
        {VK_INSERT, kAltShift, EcFoldCurrent},
        {43, kAltShift, EcUnFoldCurrent},
        {VK_OEM_2, ssCtrl, ecToggleComment},
        // the line operations
        {VKLetter('D'), ssCtrl, ecDuplicateLines},
        {VK_UP, ssAlt, ecMoveLinesUp},
        {VK_DOWN, ssAlt, ecMoveLinesDown},
        {VKLetter('J'), ssCtrl, ecJoinLines},
        {VKLetter('U'), ssCtrl, ecUpperCase},
        // several carets
        {VK_UP, ssCtrl | ssAlt, ecAddCaretAbove},
        {VK_DOWN, ssCtrl | ssAlt, ecAddCaretBelow},
        {VKLetter('J'), ssAlt, ecAddNextOccurrence},
    };
    TSynEditKeyStrokes strokes;
    strokes.LoadDefaultKeys();
    for (const Case& c : cases) {
        SCOPED_TRACE(TSynEditKeyStroke::ShortCutToText(MakeShortCut(c.key, c.shift)));
        const int index = strokes.IndexOfSingleKey(c.key, c.shift);
        // Stops the test when the chord is missing, since Items(-1) would raise an error on the
        // next line.
        ASSERT_GE(index, 0);
        EXPECT_EQ(strokes.Items(index).Command(), c.command);
        EXPECT_EQ(strokes.LookUpKey(c.key, c.shift, false), (TSynKeyLookUp{c.command, false}));
    }
}

// The modifiers have to match in full. Up is bound with Alt+Shift and with Ctrl+Alt, but neither
// binding may answer for Ctrl+Shift or for all three modifiers together. A plain letter is not
// bound either, so that it can be typed as text.
TEST(DefaultKeys, UnboundChordsFindNothing) {
    struct Case {
        TVirtualKey key;
        TShiftState shift;
    };
    const Case cases[] = {
        {VK_UP, kCtrlShift}, {VK_DOWN, kCtrlShift}, {VKLetter('Q'), ssCtrl},
        {VK_ESCAPE, 0},      {VKLetter('A'), 0},    {VK_UP, kCtrlAltShift},
    };
    TSynEditKeyStrokes strokes;
    strokes.LoadDefaultKeys();
    for (const Case& c : cases) {
        SCOPED_TRACE(TSynEditKeyStroke::ShortCutToText(MakeShortCut(c.key, c.shift)));
        EXPECT_EQ(strokes.IndexOfSingleKey(c.key, c.shift), -1);
        EXPECT_EQ(strokes.LookUpKey(c.key, c.shift, false), (TSynKeyLookUp{ecNone, false}));
    }
}

// The order is part of the contract because searches return the first match. Between 74 and 83 lie
// ten places, with fold level 1 first and level 0 last. Indices 0 to 104 hold the classic table,
// so the first addition, Ctrl+/, stands at 105.
TEST(DefaultKeys, CollectionOrderAtItsLandmarks) {
    struct Case {
        int index;
        TVirtualKey key;
        TShiftState shift;
        TSynEditorCommand command;
    };
    const Case cases[] = {
        {0, VK_UP, 0, ecUp},
        {2, VK_UP, ssCtrl, ecScrollUp},
        {6, VK_LEFT, 0, ecLeft},
        {14, VK_NEXT, 0, ecPageDown},
        {30, VK_INSERT, 0, ecToggleMode},
        {40, VK_RETURN, 0, ecLineBreak},
        {41, VKLetter('A'), ssCtrl, ecSelectAll},
        {44, VKLetter('M'), ssCtrl, ecLineBreak},
        {53, VKLetter('Z'), kCtrlShift, ecRedo},
        {54, VKDigit(0), ssCtrl, ecGotoMarker0},
        {64, VKDigit(0), kCtrlShift, ecSetMarker0},
        {74, VKDigit(1), kAltShift, EcFoldLevel1},
        {83, VKDigit(0), kAltShift, EcFoldLevel0},
        {84, VK_INSERT, kAltShift, EcFoldCurrent},
        {85, 43, kAltShift, EcUnFoldCurrent},
        {86, VKLetter('M'), ssAlt, EcToggleMarkupWord},
        {90, VK_TAB, 0, ecTab},
        {92, VKLetter('B'), kCtrlShift, ecMatchBracket},
        {93, VK_UP, kAltShift, ecColSelUp},
        {98, VK_NEXT, kCtrlAltShift, ecColSelPageBottom},
        {104, VK_END, kCtrlAltShift, ecColSelEditorBottom},
        {105, VK_OEM_2, ssCtrl, ecToggleComment},
    };
    TSynEditKeyStrokes strokes;
    strokes.LoadDefaultKeys();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const TSynEditKeyStroke& stroke = strokes.Items(c.index);
        EXPECT_EQ(stroke.Key(), c.key);
        EXPECT_EQ(stroke.Shift(), c.shift);
        EXPECT_EQ(stroke.Command(), c.command);
    }
    // The first binding of a command is found, not a later one.
    EXPECT_EQ(strokes.IndexOfCommand(ecCopy), 31);
    // Return at 40 and Ctrl+M at 44 both break the line, and the lower index is returned.
    EXPECT_EQ(strokes.IndexOfCommand(ecLineBreak), 40);
    // The command has a name and a code but no default key, so the search gives -1.
    EXPECT_EQ(strokes.IndexOfCommand(ecColSelWordLeft), -1);
    EXPECT_EQ(strokes.IndexOfShortCut(MakeShortCut(VKLetter('V'), ssCtrl)), 48);
}

// ---------------------------------------------------------------------------------------------
// The binding stream

TEST(KeyStream, OneBindingIsFourteenLittleEndianBytesAfterTheCount) {
    // The layout is a four-byte count followed by one record for each binding: two bytes key, four
    // bytes modifiers, the same again for the second key, and two bytes command. That makes 2 + 4
    // + 2 + 4 + 2 = 14 bytes a record and 18 in all here.
    TSynEditKeyStrokes strokes;
    TSynEditKeyStroke& stroke = strokes.Add();
    // A key with a nonzero high byte shows the byte order: 0x0141 is written as 0x41, 0x01. The
    // command 0x1234 does the same for the last field.
    stroke.SetKey(0x0141);
    // Shift is 1, Ctrl is 4 and Meta is 128, together 0x85. The fields are set directly because a
    // shortcut number has no place for Meta.
    stroke.SetShift(ssCtrl | ssShift | ssMeta);
    stroke.SetKey2(VKLetter('C'));
    stroke.SetShift2(ssAlt);
    stroke.SetCommand(0x1234);
    const std::vector<std::uint8_t> expected = {
        1,    0,    0, 0, // count
        0x41, 0x01,       // Key
        0x85, 0,    0, 0, // Shift: bit 0 Shift, bit 2 Ctrl, bit 7 Meta
        'C',  0,          // Key2
        0x02, 0,    0, 0, // Shift2: bit 1 Alt
        0x34, 0x12,       // Command
    };
    EXPECT_EQ(strokes.SaveKeysToBytes(), expected);
    // The stream version has to write the same bytes as the byte version, with no header or ending
    // of its own.
    std::ostringstream out;
    strokes.SaveKeysToStream(out);
    EXPECT_EQ(out.str(), std::string(expected.begin(), expected.end()));
}

// Saves the defaults with two additions that a shortened format would lose, a two-key binding and
// modifiers that have no weight in a shortcut, and loads them once through a stream and once from
// bytes.
TEST(KeyStream, SaveThenLoadReturnsTheSameTable) {
    TSynEditKeyStrokes original;
    original.LoadDefaultKeys();
    TSynEditKeyStroke& sequence = original.Add();
    sequence.SetCommand(1500);
    sequence.SetShortCut(MakeShortCut(VKLetter('K'), ssCtrl));
    sequence.SetShortCut2(MakeShortCut(VKLetter('B'), ssShift));
    // Set through SetShift because these modifiers do not fit into a TShortCut. They are kept just
    // because the stream writes the full modifier field.
    original.Items(0).SetShift(ssMeta | ssSuper | ssAltGr);

    std::stringstream stream;
    original.SaveKeysToStream(stream);
    TSynEditKeyStrokes fromStream;
    fromStream.LoadKeysFromStream(stream);
    EXPECT_EQ(fromStream.SaveKeysToBytes(), original.SaveKeysToBytes());

    TSynEditKeyStrokes fromBytes;
    fromBytes.LoadKeysFromBytes(original.SaveKeysToBytes());
    ASSERT_EQ(fromBytes.Count(), original.Count());
    for (int index = 0; index < original.Count(); ++index)
        EXPECT_EQ(fromBytes.Items(index).DisplayName(), original.Items(index).DisplayName());
}

// Unlike LoadDefaultKeys and Assign, loading does not clear the table first: the loaded bindings
// follow the existing ones in their stored order and belong to the target. A caller who wants to
// replace the table has to empty it beforehand.
TEST(KeyStream, LoadingAppendsToWhatIsThere) {
    TSynEditKeyStrokes source;
    source.AddDefaultKey(ecCopy, VKLetter('C'), ssCtrl);
    source.AddDefaultKey(ecPaste, VKLetter('V'), ssCtrl);
    TSynEditKeyStrokes target;
    target.AddDefaultKey(ecUndo, VKLetter('Z'), ssCtrl);
    target.LoadKeysFromBytes(source.SaveKeysToBytes());
    ASSERT_EQ(target.Count(), 3);
    EXPECT_EQ(target.Items(0).Command(), ecUndo);
    EXPECT_EQ(target.Items(1).Command(), ecCopy);
    EXPECT_EQ(target.Items(2).Command(), ecPaste);
    EXPECT_EQ(target.Items(2).Collection(), &target);

    // An empty collection is stored as a count of zero. That is valid input which adds nothing,
    // not an error.
    TSynEditKeyStrokes empty;
    target.LoadKeysFromBytes(empty.SaveKeysToBytes());
    EXPECT_EQ(target.Count(), 3);
}

// Loading is all or nothing. The full data is 4 + 3 * 14 = 46 bytes, and each shorter length from
// 0 to 45 must fail. A prefix of 32 bytes holds two complete records, yet neither may be added,
// because the count promises three.
TEST(KeyStream, EveryTruncationFailsAndLeavesTheTableAlone) {
    TSynEditKeyStrokes source;
    source.AddDefaultKey(ecCopy, VKLetter('C'), ssCtrl);
    source.AddDefaultKey(ecPaste, VKLetter('V'), ssCtrl);
    source.AddDefaultKey(ecCut, VKLetter('X'), ssCtrl);
    const std::vector<std::uint8_t> full = source.SaveKeysToBytes();
    ASSERT_EQ(full.size(), std::size_t(4 + 3 * kKeyStrokeRecordSize));

    for (std::size_t length = 0; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        const std::vector<std::uint8_t> prefix(full.begin(), full.begin() + std::ptrdiff_t(length));
        TSynEditKeyStrokes target;
        // The one binding already present shows that a failed load neither adds to the table nor
        // clears it.
        target.AddDefaultKey(ecUndo, VKLetter('Z'), ssCtrl);
        EXPECT_THROW(target.LoadKeysFromBytes(prefix), ESynKeyError);
        EXPECT_EQ(target.Count(), 1);

        // The same prefix through the stream reader, on the same target, which the refused byte
        // load must have left usable.
        std::istringstream stream(std::string(prefix.begin(), prefix.end()));
        EXPECT_THROW(target.LoadKeysFromStream(stream), ESynKeyError);
        EXPECT_EQ(target.Count(), 1);
    }
}

TEST(KeyStream, MalformedHeadersAndFieldsAreRefused) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // In turn: a count of -1; a count of 2147483647 with nothing behind it; a count of two with
    // one 14-byte record; a first modifier field with bit 16 set; and a second modifier field with
    // bit 31 set. Fields are little-endian, so {0, 0, 1, 0} reads as 0x10000. The last two have
    // the right length and fail on the field value alone.
    const Case cases[] = {
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"huge count, no records", {0xFF, 0xFF, 0xFF, 0x7F}},
        {"count above the records", {2, 0, 0, 0, 65, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 201, 0}},
        {"modifier bits beyond the shift state",
         {1, 0, 0, 0, 65, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 201, 0}},
        {"second modifier bits beyond the shift state",
         {1, 0, 0, 0, 65, 0, 4, 0, 0, 0, 66, 0, 0, 0, 0, 0x80, 201, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSynEditKeyStrokes target;
        EXPECT_THROW(target.LoadKeysFromBytes(c.bytes), ESynKeyError);
        EXPECT_EQ(target.Count(), 0);
    }
}

// The reader takes exactly the count and the records it announces, here 4 + 14 = 18 bytes. It must
// not read ahead or demand the end of the stream, so that other data can follow in the same
// stream.
TEST(KeyStream, TrailingBytesAfterTheLastRecordStayUnread) {
    TSynEditKeyStrokes source;
    source.AddDefaultKey(ecCopy, VKLetter('C'), ssCtrl);
    std::string bytes;
    {
        std::ostringstream out;
        source.SaveKeysToStream(out);
        bytes = out.str() + "tail";
    }
    std::istringstream in(bytes);
    TSynEditKeyStrokes target;
    target.LoadKeysFromStream(in);
    EXPECT_EQ(target.Count(), 1);
    std::string rest;
    in >> rest;
    EXPECT_EQ(rest, "tail");
}

TEST(KeyStream, AFailedWriteIsReported) {
    TSynEditKeyStrokes strokes;
    strokes.LoadDefaultKeys();
    std::ostringstream out;
    // With badbit set, writes to the stream fail without an exception of their own. The error has
    // to come from SaveKeysToStream looking at the stream state.
    out.setstate(std::ios_base::badbit);
    EXPECT_THROW(strokes.SaveKeysToStream(out), ESynKeyError);
}

// ---------------------------------------------------------------------------------------------
// Looking up keys and two-key sequences

namespace {

// Defaults plus Ctrl+K C, Ctrl+K B and a sequence started by Tab (never a sequence key).
void LoadSequenceTable(TSynEditKeyStrokes& strokes) {
    // Has to come first, as it empties the table. The five sequences are then appended behind the
    // 114 defaults, at indices 114 to 118.
    strokes.LoadDefaultKeys();
    struct Sequence {
        TShortCut first;
        TShortCut second;
        TSynEditorCommand command;
    };
    // Ctrl+K starts two sequences, so the second key has to decide between them. Escape and F1 try
    // the limits of the keys that may start one, and Ctrl+C is also a default single binding,
    // which sets the two kinds of binding against each other.
    const Sequence sequences[] = {
        {MakeShortCut(VKLetter('K'), ssCtrl), MakeShortCut(VKLetter('C'), 0), ecBlockCopy},
        {MakeShortCut(VKLetter('K'), ssCtrl), MakeShortCut(VKLetter('B'), ssCtrl), ecBlockSetBegin},
        {MakeShortCut(VK_ESCAPE, 0), MakeShortCut(VKLetter('X'), 0), ecBlockHide},
        {MakeShortCut(VK_F1, 0), MakeShortCut(VKLetter('X'), 0), ecBlockShow},
        {MakeShortCut(VKLetter('C'), ssCtrl), MakeShortCut(VKLetter('Q'), 0), ecBlockMove},
    };
    for (const Sequence& s : sequences) {
        TSynEditKeyStroke& stroke = strokes.Add();
        stroke.SetCommand(s.command);
        // Second key first: (Ctrl+C, none) on its way to (Ctrl+C, Q) would be a duplicate.
        stroke.SetShortCut2(s.second);
        stroke.SetShortCut(s.first);
    }
}

// One key press as it is passed to LookUpKey.
struct Press {
    TVirtualKey key;
    TShiftState shift;
};

} // namespace

// A binding with a second key is left out of the single-key search and found by the sequence
// searches instead. Ctrl+K therefore gives -1 in the first and an index in the second, while
// Ctrl+V, which is bound just as a single key, gives the opposite.
TEST(LookUpKey, SequenceBindingsAreNeverSingleKeys) {
    TSynEditKeyStrokes strokes;
    LoadSequenceTable(strokes);
    EXPECT_EQ(strokes.IndexOfSingleKey(VKLetter('K'), ssCtrl), -1);
    EXPECT_GE(strokes.IndexOfSequenceStart(VKLetter('K'), ssCtrl), 0);
    EXPECT_EQ(strokes.IndexOfSequenceStart(VKLetter('V'), ssCtrl), -1);
    // Ctrl+K, Ctrl+B is the second of the five sequences added at the end: 119 - 4 = 115.
    EXPECT_EQ(strokes.IndexOfKeySequence(VKLetter('K'), ssCtrl, VKLetter('B'), ssCtrl),
              strokes.Count() - 4);
}

// Plays presses one by one and checks both the answer and the remembered first key after each. The
// remembered key lives in the collection, between calls. A press that does not complete the open
// sequence drops it and is then looked up as if it came first, which is why Ctrl+K, Ctrl+V pastes
// and Ctrl+K, Ctrl+K waits again.
TEST(LookUpKey, Sequences) {
    struct Case {
        const char* what;
        std::vector<Press> presses;
        std::vector<TSynKeyLookUp> expected;
    };
    const TSynKeyLookUp starts{ecNone, true};
    const TSynKeyLookUp nothing{ecNone, false};
    // The letters are used directly as key codes, since the code of a letter key is its capital
    // letter. After Ctrl+K, Q the sequence is dropped, so the C that follows finds nothing. Ctrl+C
    // copies at once because the single binding is tried before the sequence start, so its Q never
    // gets a chance.
    const Case cases[] = {
        {"completed sequence", {{'K', ssCtrl}, {'C', 0}}, {starts, {ecBlockCopy, false}}},
        {"second sequence on the same first key",
         {{'K', ssCtrl}, {'B', ssCtrl}},
         {starts, {ecBlockSetBegin, false}}},
        {"other second key is looked up as a single key",
         {{'K', ssCtrl}, {'V', ssCtrl}},
         {starts, {ecPaste, false}}},
        {"unbound second key clears the pending key",
         {{'K', ssCtrl}, {'Q', 0}, {'C', 0}},
         {starts, nothing, nothing}},
        {"first key pressed twice starts again",
         {{'K', ssCtrl}, {'K', ssCtrl}, {'C', 0}},
         {starts, starts, {ecBlockCopy, false}}},
        {"second key alone is nothing", {{'C', 0}}, {nothing}},
        {"a single binding wins over a sequence start",
         {{'C', ssCtrl}, {'Q', 0}},
         {{ecCopy, false}, nothing}},
        {"keys below 30 never start a sequence", {{VK_ESCAPE, 0}, {'X', 0}}, {nothing, nothing}},
        {"function keys start sequences", {{VK_F1, 0}, {'X', 0}}, {starts, {ecBlockShow, false}}},
        {"lock states and buttons do not count",
         {{'K', ssCtrl | ssNum | ssCaps}, {'C', ssLeft}},
         {starts, {ecBlockCopy, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new table for each case, because a sequence left open at the end of one case would
        // change the first answer of the next.
        TSynEditKeyStrokes strokes;
        LoadSequenceTable(strokes);
        ASSERT_EQ(c.presses.size(), c.expected.size());
        for (std::size_t step = 0; step < c.presses.size(); ++step) {
            SCOPED_TRACE(step);
            const TSynKeyLookUp found =
                strokes.LookUpKey(c.presses[step].key, c.presses[step].shift, false);
            EXPECT_EQ(found, c.expected[step]);
            // The remembered key is set exactly when the answer says that a sequence has started,
            // and otherwise it is back to zero. The modifiers are remembered after masking, so Num
            // Lock and Caps Lock held with Ctrl+K do not appear in PendingShift().
            if (found.startsSequence) {
                EXPECT_EQ(strokes.PendingKey(), c.presses[step].key);
                EXPECT_EQ(strokes.PendingShift(),
                          TShiftState(c.presses[step].shift & kKeyStrokeShiftMask));
            } else {
                EXPECT_EQ(strokes.PendingKey(), 0);
                EXPECT_EQ(strokes.PendingShift(), 0);
            }
        }
    }
}

// Key 30 can start a sequence and key 146 cannot, though both have a second key bound. The X that
// follows completes the sequence of key 30, which shows that the refused key 146 left nothing
// pending.
TEST(LookUpKey, KeysAboveTheSequenceRangeNeverStartOne) {
    TSynEditKeyStrokes strokes;
    TSynEditKeyStroke& stroke = strokes.Add();
    stroke.SetCommand(ecBlockShow);
    stroke.SetKey(146);
    stroke.SetKey2(VKLetter('X'));
    TSynEditKeyStroke& low = strokes.Add();
    low.SetCommand(ecBlockHide);
    low.SetKey(30);
    low.SetKey2(VKLetter('X'));
    EXPECT_EQ(strokes.LookUpKey(146, 0, false), (TSynKeyLookUp{ecNone, false}));
    EXPECT_EQ(strokes.LookUpKey(30, 0, false), (TSynKeyLookUp{ecNone, true}));
    EXPECT_EQ(strokes.LookUpKey(VKLetter('X'), 0, false), (TSynKeyLookUp{ecBlockHide, false}));
}

// With the last argument true, the lookup answers solely for the second key of an open sequence.
// Ctrl+V finds nothing although it is bound, and Ctrl+K neither starts a sequence nor becomes
// pending. Once a normal lookup has opened the sequence, the same restricted lookup completes it
// and clears the pending key.
TEST(LookUpKey, ContinuationOnlyFindsOnlyTheSecondKeyOfAPendingSequence) {
    TSynEditKeyStrokes strokes;
    LoadSequenceTable(strokes);
    EXPECT_EQ(strokes.LookUpKey(VKLetter('V'), ssCtrl, true), (TSynKeyLookUp{ecNone, false}));
    EXPECT_EQ(strokes.LookUpKey(VKLetter('K'), ssCtrl, true), (TSynKeyLookUp{ecNone, false}));
    EXPECT_EQ(strokes.PendingKey(), 0);
    ASSERT_TRUE(strokes.LookUpKey(VKLetter('K'), ssCtrl, false).startsSequence);
    EXPECT_EQ(strokes.LookUpKey(VKLetter('C'), 0, true), (TSynKeyLookUp{ecBlockCopy, false}));
    EXPECT_EQ(strokes.PendingKey(), 0);
}

// A pending key of 0 means that no sequence is open, and this binding has 0 as its first key. A
// plain comparison would take the two for a match and run ecBlockCopy on a single C, so the
// pending key has to be tested for zero first.
TEST(LookUpKey, ABindingWithoutAFirstKeyIsNeverAContinuation) {
    TSynEditKeyStrokes strokes;
    TSynEditKeyStroke& stroke = strokes.Add();
    stroke.SetCommand(ecBlockCopy);
    stroke.SetKey2(VKLetter('C'));
    EXPECT_EQ(strokes.LookUpKey(VKLetter('C'), 0, false), (TSynKeyLookUp{ecNone, false}));
}

// ---------------------------------------------------------------------------------------------
// Key dispatch: key-down, character input and key-up

namespace {

// One step of a scenario. The kind decides which fields are used: key and shift for a key-down,
// text for character input, none of them for a key-up.
struct Event {
    enum Kind { kDown, kChar, kUp } kind;
    TVirtualKey key = 0;
    TShiftState shift = 0;
    std::string text;
};

Event Down(TVirtualKey key, TShiftState shift = 0) {
    return {Event::kDown, key, shift, {}};
}
Event Char(std::string text) {
    return {Event::kChar, 0, 0, std::move(text)};
}
Event Up() {
    return {Event::kUp, 0, 0, {}};
}

// Drives key input the way the control does and records what reached the command processor.
struct Driver {
    // Must stay in front of input, because members are initialised in the order of declaration and
    // input is built from this table.
    TSynEditKeyStrokes strokes;
    TSynEditKeyInput input{nullptr, strokes};
    bool readOnly = false;
    // Commands by name and typed text with the prefix "ecChar:", in one list so that their order
    // relative to each other can be checked.
    std::vector<std::string> ran;
    std::vector<std::string> leftOver; // per event: key left in the message, or text not consumed

    // Adds one entry to leftOver for each event. The driver keeps its state between calls, so a
    // second call continues where the first stopped, with a sequence still open if there was one.
    void Play(const std::vector<Event>& events) {
        for (const Event& event : events) {
            switch (event.kind) {
            case Event::kDown: {
                // A copy, because KeyDown takes the key by reference and sets it to 0 when it has
                // used it. The value afterwards is what goes into leftOver.
                TVirtualKey key = event.key;
                input.KeyDown(key, event.shift,
                              [&](TSynEditorCommand command, const std::string& aChar, void*) {
                                  // A command that carries no character gets a string of length
                                  // one holding a zero byte, not an empty string.
                                  EXPECT_EQ(aChar, std::string(1, '\0'));
                                  ran.push_back(CommandToText(command));
                              });
                leftOver.push_back(std::to_string(key));
                break;
            }
            case Event::kChar: {
                // CharInput empties the text when it has consumed it, so the copy shows afterwards
                // whether anything is left.
                std::string text = event.text;
                input.CharInput(text, readOnly, [&](std::string& delivered) {
                    ran.push_back("ecChar:" + delivered);
                });
                leftOver.push_back(text);
                break;
            }
            case Event::kUp:
                input.KeyUp();
                // KeyUp has no result, but the empty entry keeps leftOver in step with the events.
                leftOver.push_back("");
                break;
            }
        }
    }
};

} // namespace

// The rule behind these cases is the swallow: a key-down that runs a command or starts a sequence
// is set to 0, and the character that follows it is dropped without being delivered. The next
// key-down that finds nothing, or a key-up, ends the swallow. Without it Enter would break the
// line and then also insert "\r".
TEST(KeyInput, Scenarios) {
    struct Case {
        const char* what;
        bool readOnly;
        std::vector<Event> events;
        std::vector<std::string> ran;
        std::vector<std::string> leftOver;
    };
    // In the sequence case Ctrl+K swallows "k", then C runs ecBlockCopy and swallows "c", so one
    // command is the whole result. In the broken one A is not bound, so its key stays 65 and its
    // character is typed. Control characters show that delivery and consumption are separate: the
    // callback sees them, yet the text is left as it was.
    const Case cases[] = {
        {"Enter runs the line break once, not also a character",
         false,
         {Down(VK_RETURN), Char("\r"), Up()},
         {"ecLineBreak"},
         {"0", "", ""}},
        {"a printable key is typed",
         false,
         {Down('A'), Char("a"), Up()},
         {"ecChar:a"},
         {"65", "", ""}},
        {"unbound key after a command clears the swallow",
         false,
         {Down('C', ssCtrl), Down('A'), Char("a")},
         {"ecCopy", "ecChar:a"},
         {"0", "65", ""}},
        {"key-up clears the swallow",
         false,
         {Down(VK_RETURN), Up(), Char("x")},
         {"ecLineBreak", "ecChar:x"},
         {"0", "", ""}},
        {"multi-byte characters are typed and consumed",
         false,
         {Down(0), Char("\xC3\xA9")},
         {"ecChar:\xC3\xA9"},
         {"0", ""}},
        {"read-only: delivered but not consumed",
         true,
         {Down('A'), Char("a")},
         {"ecChar:a"},
         {"65", "a"}},
        {"DEL and control characters reach the processor but stay",
         false,
         {Char("\x7F"), Char("\x01"), Char("\t")},
         {"ecChar:\x7F", "ecChar:\x01", "ecChar:\t"},
         {"\x7F", "\x01", "\t"}},
        {"empty input is ignored", false, {Char("")}, {}, {""}},
        {"a started sequence swallows its key and character",
         false,
         {Down('K', ssCtrl), Char("k"), Down('C'), Char("c")},
         {"ecBlockCopy"},
         {"0", "", "0", ""}},
        {"a broken sequence looks the key up as usual",
         false,
         {Down('K', ssCtrl), Down('A'), Char("a")},
         {"ecChar:a"},
         {"0", "65", ""}},
        {"a broken sequence with a bound key runs it",
         false,
         {Down('K', ssCtrl), Down(VK_DELETE)},
         {"ecDeleteChar"},
         {"0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own driver, so neither an open sequence nor a pending swallow carries
        // over.
        Driver driver;
        LoadSequenceTable(driver.strokes);
        driver.readOnly = c.readOnly;
        driver.Play(c.events);
        EXPECT_EQ(driver.ran, c.ran);
        EXPECT_EQ(driver.leftOver, c.leftOver);
    }
}

// The char overload reports consumption by setting the character to zero, where the string
// overload empties the text.
TEST(KeyInput, SingleByteInputFollowsTheSameRules) {
    TSynEditKeyStrokes strokes;
    strokes.LoadDefaultKeys();
    TSynEditKeyInput input(nullptr, strokes);
    std::vector<std::string> delivered;
    auto deliver = [&](std::string& text) { delivered.push_back(text); };

    char ch = 'q';
    input.CharInput(ch, false, deliver);
    EXPECT_EQ(ch, '\0');
    ch = 'q';
    // Read-only input is still delivered but keeps its character.
    input.CharInput(ch, true, deliver);
    EXPECT_EQ(ch, 'q');
    // A zero character counts as no input and is not delivered, like the empty string in the other
    // overload.
    ch = '\0';
    input.CharInput(ch, false, deliver);
    EXPECT_EQ(delivered, (std::vector<std::string>{"q", "q"}));

    TVirtualKey key = VK_TAB;
    // Tab is bound to ecTab. KeyDown accepts a null command callback, and the key counts as used
    // all the same, so the tab character that follows is cleared without being delivered.
    input.KeyDown(key, 0, nullptr);
    ch = '\t';
    input.CharInput(ch, false, deliver);
    EXPECT_EQ(ch, '\0');
    EXPECT_EQ(delivered.size(), 2u);
}

// The decision rests on the first byte and the length: 0x7F is 127 and passes, 0xC3 is 195 and
// does not, even alone, and a two-byte character is out because of its length. A zero byte is
// excluded too, although it is below 192.
TEST(KeyInput, KeyPressEventOnlyForSingleBytesBelow192) {
    EXPECT_TRUE(TSynEditKeyInput::CallsKeyPress("a"));
    EXPECT_TRUE(TSynEditKeyInput::CallsKeyPress("\x7F"));
    EXPECT_FALSE(TSynEditKeyInput::CallsKeyPress("\xC3\xA9"));
    EXPECT_FALSE(TSynEditKeyInput::CallsKeyPress("\xC3"));
    EXPECT_FALSE(TSynEditKeyInput::CallsKeyPress(std::string(1, '\0')));
}

namespace {

// Records which hook was called and in which pass. The defaulted comparison lets a whole list of
// calls be compared at once.
struct HookCall {
    int hook;
    bool continuationOnly;
    friend bool operator==(const HookCall&, const HookCall&) = default;
};

} // namespace

// A key-down asks the hooks twice: first all of them for the continuation of an open sequence,
// then all of them for a new key. Neither hook takes the key here, so the editor's own table
// answers and ecCopy runs once, not once for each pass.
TEST(KeyInput, HooksRunInRegistrationOrderContinuationPassFirst) {
    TSynEditKeyStrokes strokes;
    strokes.LoadDefaultKeys();
    TSynEditKeyInput input(nullptr, strokes);
    std::vector<HookCall> calls;
    // Each hook keeps its own copy of the number, since the loop variable no longer exists when
    // KeyDown calls it.
    for (int hook = 1; hook <= 2; ++hook)
        input.KeyTranslationHooks().Add(
            [&, hook](TSynEdit*, TVirtualKey, TShiftState, std::shared_ptr<void>&, bool&, bool&,
                      TSynEditorCommand&, bool continuationOnly, TSynEditKeyStrokes*&) {
                calls.push_back({hook, continuationOnly});
            });
    TVirtualKey key = VKLetter('C');
    std::vector<TSynEditorCommand> ran;
    input.KeyDown(key, ssCtrl, [&](TSynEditorCommand command, const std::string&, void*) {
        ran.push_back(command);
    });
    EXPECT_EQ(calls, (std::vector<HookCall>{{1, true}, {2, true}, {1, false}, {2, false}}));
    EXPECT_EQ(ran, std::vector<TSynEditorCommand>{ecCopy});
}

TEST(KeyInput, AHookTakesOverAKeyAndItsDataIsReleasedEvenWhenTheCommandRaises) {
    TSynEditKeyStrokes strokes;
    strokes.LoadDefaultKeys();
    TSynEditKeyInput input(nullptr, strokes);
    // A weak pointer watches the data without keeping it alive, so it can show whether KeyDown has
    // let go of it.
    std::weak_ptr<void> seenData;
    int laterHookCalls = 0;
    input.KeyTranslationHooks().Add([&](TSynEdit*, TVirtualKey key, TShiftState,
                                        std::shared_ptr<void>& data, bool&, bool& handled,
                                        TSynEditorCommand& command, bool continuationOnly,
                                        TSynEditKeyStrokes*&) {
        // Leaves the continuation pass alone and takes the key in the normal pass.
        if (key != VKLetter('C') || continuationOnly) return;
        data = std::make_shared<int>(42);
        seenData = data;
        // Differs from the default ecCopy of Ctrl+C, so the command callback can tell that the
        // hook's answer was used.
        command = ecBlockCopy;
        handled = true;
    });
    input.KeyTranslationHooks().Add([&](TSynEdit*, TVirtualKey, TShiftState, std::shared_ptr<void>&,
                                        bool&, bool&, TSynEditorCommand&, bool continuationOnly,
                                        TSynEditKeyStrokes*&) {
        // Counts the normal pass alone. In the continuation pass no hook has taken the key yet, so
        // this one is asked there as well.
        if (!continuationOnly) ++laterHookCalls;
    });

    TVirtualKey key = VKLetter('C');
    void* passedData = nullptr;
    EXPECT_THROW(input.KeyDown(key, ssCtrl,
                               [&](TSynEditorCommand command, const std::string&, void* data) {
                                   EXPECT_EQ(command, ecBlockCopy);
                                   // The callback gets a raw pointer that is valid during the
                                   // call. The value behind it has to be read here, because it is
                                   // gone once KeyDown has returned or thrown.
                                   passedData = data;
                                   EXPECT_EQ(*static_cast<int*>(data), 42);
                                   throw ESynError("refused");
                               }),
                 ESynError);
    EXPECT_NE(passedData, nullptr);
    // The last owner was inside KeyDown, and the exception has destroyed it on the way out.
    EXPECT_TRUE(seenData.expired());
    EXPECT_EQ(laterHookCalls, 0) << "hooks after the one that took the key are not asked";
    // The key is used up and the next character will be ignored even though the command threw.
    // Otherwise a refused command would be followed by its character being typed.
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(input.IgnoreNextChar());
}

TEST(KeyInput, AHookMayRemoveItselfOrALaterHookDuringThePass) {
    TSynEditKeyStrokes strokes;
    TSynEditKeyInput input(nullptr, strokes);
    TSynHookedKeyTranslationList& hooks = input.KeyTranslationHooks();
    std::vector<int> calls;
    // Both handles are declared before the hooks that capture them by reference. They receive
    // their real values when Add returns, which is before the first key-down calls a hook.
    TSynHookedKeyTranslationList::THandle second = 0;
    TSynHookedKeyTranslationList::THandle first = 0;
    first = hooks.Add([&](TSynEdit*, TVirtualKey, TShiftState, std::shared_ptr<void>&, bool&, bool&,
                          TSynEditorCommand&, bool, TSynEditKeyStrokes*&) {
        calls.push_back(1);
        // The hook removes itself while it is running and goes on to use its captures in the next
        // line, so the list must keep the function alive until the call is over.
        hooks.Remove(first);
        hooks.Remove(second);
    });
    second =
        hooks.Add([&](TSynEdit*, TVirtualKey, TShiftState, std::shared_ptr<void>&, bool&, bool&,
                      TSynEditorCommand&, bool, TSynEditKeyStrokes*&) { calls.push_back(2); });
    TVirtualKey key = VKLetter('A');
    input.KeyDown(key, 0, nullptr);
    // The second hook was removed before its turn and must not be called, not even in the pass
    // already under way. Since both are gone, the normal pass that follows calls nothing either,
    // so the list holds a single 1.
    EXPECT_EQ(calls, std::vector<int>{1});
    EXPECT_EQ(hooks.Count(), 0);
    hooks.Remove(first); // already gone: nothing happens
}

// A hook can run a two-key sequence without the editor's table: it stores the address of its own
// table as pending in the first key-down and recognises that address in the next one.
TEST(KeyInput, AHookMayKeepASequenceOfItsOwnPending) {
    TSynEditKeyStrokes strokes;
    strokes.LoadDefaultKeys();
    // Stays empty. Just its address matters here, as the mark that the open sequence belongs to
    // this hook.
    TSynEditKeyStrokes hookTable;
    TSynEditKeyInput input(nullptr, strokes);
    input.KeyTranslationHooks().Add([&](TSynEdit*, TVirtualKey key, TShiftState,
                                        std::shared_ptr<void>&, bool& startsSequence, bool& handled,
                                        TSynEditorCommand& command, bool continuationOnly,
                                        TSynEditKeyStrokes*& pending) {
        // Second key: reached in the continuation pass when the pending table is the hook's own.
        // Another owner's sequence is left alone.
        if (continuationOnly && pending == &hookTable) {
            // The hook has to close its sequence itself, whether or not the key completes it. With
            // a key other than F2 the command is ecNone and the key is not taken, so it goes on to
            // the normal pass.
            pending = nullptr;
            command = key == VKFunction(2) ? ecBlockDelete : ecNone;
            handled = command != ecNone;
        } else if (!continuationOnly && key == VKFunction(2)) {
            // First key: no command yet. Setting startsSequence together with handled makes
            // KeyDown return {ecNone, true} and use up the key without running anything.
            pending = &hookTable;
            startsSequence = true;
            handled = true;
        }
    });
    std::vector<TSynEditorCommand> ran;
    auto run = [&](TSynEditorCommand command, const std::string&, void*) {
        ran.push_back(command);
    };
    TVirtualKey key = VKFunction(2);
    EXPECT_EQ(input.KeyDown(key, 0, run), (TSynKeyLookUp{ecNone, true}));
    EXPECT_EQ(key, 0);
    EXPECT_EQ(input.PendingKeyStrokes(), &hookTable);
    // The first call has set the variable to 0, so F2 has to be put in again for the second press.
    key = VKFunction(2);
    EXPECT_EQ(input.KeyDown(key, 0, run), (TSynKeyLookUp{ecBlockDelete, false}));
    EXPECT_EQ(ran, std::vector<TSynEditorCommand>{ecBlockDelete});
    EXPECT_EQ(input.PendingKeyStrokes(), nullptr);
}

// PendingKeyStrokes() points to the table whose sequence is open, and the first key itself is kept
// in that table. Completing the sequence has to clear both together.
TEST(KeyInput, PendingKeyStrokesNamesTheTableWhileItsSequenceIsOpen) {
    Driver driver;
    LoadSequenceTable(driver.strokes);
    driver.Play({Down('K', ssCtrl)});
    EXPECT_EQ(driver.input.PendingKeyStrokes(), &driver.strokes);
    EXPECT_EQ(driver.strokes.PendingKey(), VKLetter('K'));
    // Played on the same driver, so it meets the sequence left open by the call before.
    driver.Play({Down('C')});
    EXPECT_EQ(driver.input.PendingKeyStrokes(), nullptr);
    EXPECT_EQ(driver.strokes.PendingKey(), 0);
    EXPECT_EQ(driver.ran, std::vector<std::string>{"ecBlockCopy"});
}
