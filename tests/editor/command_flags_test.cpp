// The command table's text-changing flag: read-only mode stops exactly the commands it always did.
#include "editor/SynEditKeyCmds.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace quillet;

namespace {

// Text-changing commands added after the list below was written: the line operations.
bool AddedSince(int command) {
    return IsLineOperation(TSynEditorCommand(command));
}

// The commands read-only mode refused before the flag lived in the table, written out as they
// were: the edits 501..511, undo and redo, cut and paste, tab and shift-tab, block indents; and
// the text-changing commands added since: Toggle Comment.
bool RefusedWhenReadOnly(int command) {
    return (command >= ecDeleteLastChar && command <= ecChar) || command == ecUndo ||
           command == ecRedo || command == ecCut || command == ecPaste || command == ecTab ||
           command == ecShiftTab || command == ecBlockIndent || command == ecBlockUnindent ||
           command == ecToggleComment || AddedSince(command);
}

TEST(CommandFlags, EveryCodeAgreesWithTheReadOnlyList) {
    for (int code = 0; code <= 0xFFFF; ++code)
        EXPECT_EQ(CommandChangesText(TSynEditorCommand(code)), RefusedWhenReadOnly(code))
            << "command " << code << " (" << CommandToText(TSynEditorCommand(code)) << ")";
}

TEST(CommandFlags, NamedRowsCarryTheFlag) {
    // The flag belongs to the named row: the names of the flagged commands.
    std::vector<std::string> flagged;
    ListCommandNames([&](std::string_view name) {
        if (CommandChangesText(*CommandNameToValue(name))) flagged.emplace_back(name);
    });
    std::vector<std::string> expected = {
        "ecDeleteLastChar", "ecDeleteChar", "ecDeleteWord", "ecDeleteLastWord",
        "ecDeleteBOL",      "ecDeleteEOL",  "ecDeleteLine", "ecClearAll",
        "ecLineBreak",      "ecInsertLine", "ecChar",       "ecUndo",
        "ecRedo",           "ecCut",        "ecPaste",      "ecBlockIndent",
        "ecBlockUnindent",  "ecTab",        "ecShiftTab",   "ecToggleComment"};
    // The line operations, added since.
    for (const char* name : {"ecDuplicateLines", "ecMoveLinesUp", "ecMoveLinesDown", "ecJoinLines",
                             "ecUpperCase", "ecLowerCase", "ecSortLines", "ecTrimTrailingBlanks"})
        expected.emplace_back(name);
    EXPECT_EQ(flagged, expected);
}

} // namespace
