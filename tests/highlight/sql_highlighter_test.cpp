// The SQL highlighter: golden sample in the dialect the editor uses, re-highlighting oracles, the
// scanner's subtle rules with the differences between dialects, the keyword store, table names
// and the settings.
#include "highlight/SynHighlighterSQL.h"
#include "tests/highlight/language_harness.h"
#include "tests/highlight/line_tokens.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Sql = TSynSQLSyn;
using testing::LineTokens;
using testing::TToken;

// The fragments mix openers, closers and quotes so that joined pieces can open a comment or string
// on one line and close it on another. The empty braces stand where the Rust case passes
// StackFoldLevels, so no fold levels are supplied for SQL.
testing::TLanguageCase SqlCase() {
    return {"sample.sql",
            [] { return std::make_unique<Sql>(); },
            {"comment", "datatype", "package", "exception", "function", "ident", "key", "null",
             "number", "space", "plsql", "sqlplus", "string", "symbol", "table", "unknown",
             "variable"},
            {"/*", "*/", "/**/", "'", "''", "\"", "--", " ", "select", "@@", "x"},
            {},
            false};
}

QUILLET_LANGUAGE_TESTS(SqlHighlighter, SqlCase)

constexpr TSynRangeValue kNone = Sql::rsUnknown;
// Constants of type TSynRangeValue let the tables below state a line's starting and ending range
// directly, so a continued string or comment needs no earlier line to set it up.
constexpr TSynRangeValue kComment = Sql::rsComment;
constexpr TSynRangeValue kString = Sql::rsString;

// These expectations hold for the dialect a new highlighter starts with. Rules that differ
// elsewhere, such as what @ or a backslash means, are in DialectDifferences.
TEST(SqlHighlighter, LinesAndStates) {
    // Each entry gives the range before the line, its tokens and the range after it. Single quotes
    // need no look ahead: in 'It''s' the second quote closes and the third opens again. The same
    // rule turns a continued line of two quotes into two tokens and leaves a string open at the
    // end. A double-quoted string differs in both ways: it keeps a doubled quote inside one token,
    // and it ends with the line, so "b leaves kNone. The NUL case passes its length of 13, because
    // a plain literal would be cut at the first NUL.
    const std::vector<testing::TLineCase> cases = {
        {"keywords ignore case; a variable takes the identifier characters after it",
         "SELECT Select declare @Integer int",
         kNone,
         {{Sql::tkKey, "SELECT"},
          {Sql::tkSpace, " "},
          {Sql::tkKey, "Select"},
          {Sql::tkSpace, " "},
          {Sql::tkKey, "declare"},
          {Sql::tkSpace, " "},
          {Sql::tkVariable, "@Integer"},
          {Sql::tkSpace, " "},
          {Sql::tkKey, "int"}},
         kNone},
        {"@@error is two variables",
         "@@error",
         kNone,
         {{Sql::tkVariable, "@"}, {Sql::tkVariable, "@error"}},
         kNone},
        {"a hash starts an unknown token but continues an identifier; a colon is a symbol",
         "#orders a#b $x :q",
         kNone,
         {{Sql::tkUnknown, "#"},
          {Sql::tkIdentifier, "orders"},
          {Sql::tkSpace, " "},
          {Sql::tkIdentifier, "a#b"},
          {Sql::tkSpace, " "},
          {Sql::tkUnknown, "$"},
          {Sql::tkIdentifier, "x"},
          {Sql::tkSpace, " "},
          {Sql::tkSymbol, ":"},
          {Sql::tkIdentifier, "q"}},
         kNone},
        {"numbers take dashes and dots but stop before two dots; a minus stays a symbol",
         "1-2 3.14 1..2 -5",
         kNone,
         {{Sql::tkNumber, "1-2"},
          {Sql::tkSpace, " "},
          {Sql::tkNumber, "3.14"},
          {Sql::tkSpace, " "},
          {Sql::tkNumber, "1"},
          {Sql::tkSymbol, "."},
          {Sql::tkSymbol, "."},
          {Sql::tkNumber, "2"},
          {Sql::tkSpace, " "},
          {Sql::tkSymbol, "-"},
          {Sql::tkNumber, "5"}},
         kNone},
        {"a line comment runs to the line end",
         "go -- 'not a string",
         kNone,
         {{Sql::tkKey, "go"}, {Sql::tkSpace, " "}, {Sql::tkComment, "-- 'not a string"}},
         kNone},
        {"a doubled quote ends one string and starts the next",
         "'It''s'",
         kNone,
         {{Sql::tkString, "'It'"}, {Sql::tkString, "'s'"}},
         kNone},
        {"a single-quoted string left open runs on",
         "x = 'abc",
         kNone,
         {{Sql::tkIdentifier, "x"},
          {Sql::tkSpace, " "},
          {Sql::tkSymbol, "="},
          {Sql::tkSpace, " "},
          {Sql::tkString, "'abc"}},
         kString},
        {"an empty line inside a string", "", kString, {}, kString},
        {"a continued string closes",
         "def' y",
         kString,
         {{Sql::tkString, "def'"}, {Sql::tkSpace, " "}, {Sql::tkIdentifier, "y"}},
         kNone},
        {"a continued line starting with a quote closes at once",
         "''",
         kString,
         {{Sql::tkString, "'"}, {Sql::tkString, "'"}},
         kString},
        {"double-quoted strings: an escaped quote, a doubled quote, the line end",
         R"("it\"s" "a""" x "b)",
         kNone,
         {{Sql::tkString, R"("it\"s")"},
          {Sql::tkSpace, " "},
          {Sql::tkString, R"("a""")"},
          {Sql::tkSpace, " "},
          {Sql::tkIdentifier, "x"},
          {Sql::tkSpace, " "},
          {Sql::tkString, R"("b)"}},
         kNone},
        {"a block comment left open runs on; /*/ does not close",
         "a /**/ b /*/",
         kNone,
         {{Sql::tkIdentifier, "a"},
          {Sql::tkSpace, " "},
          {Sql::tkComment, "/**/"},
          {Sql::tkSpace, " "},
          {Sql::tkIdentifier, "b"},
          {Sql::tkSpace, " "},
          {Sql::tkComment, "/*/"}},
         kComment},
        {"an empty line inside a comment", "", kComment, {}, kComment},
        {"a continued comment closes",
         "*/go",
         kComment,
         {{Sql::tkComment, "*/"}, {Sql::tkKey, "go"}},
         kNone},
        {"operators take the longest match",
         "<<= << <= < == => = >= >> > != ! %= ^ && &= & ++ += + || |= | /= / ~?",
         kNone,
         {{Sql::tkSymbol, "<<="}, {Sql::tkSpace, " "}, {Sql::tkSymbol, "<<"}, {Sql::tkSpace, " "},
          {Sql::tkSymbol, "<="},  {Sql::tkSpace, " "}, {Sql::tkSymbol, "<"},  {Sql::tkSpace, " "},
          {Sql::tkSymbol, "=="},  {Sql::tkSpace, " "}, {Sql::tkSymbol, "=>"}, {Sql::tkSpace, " "},
          {Sql::tkSymbol, "="},   {Sql::tkSpace, " "}, {Sql::tkSymbol, ">="}, {Sql::tkSpace, " "},
          {Sql::tkSymbol, ">>"},  {Sql::tkSpace, " "}, {Sql::tkSymbol, ">"},  {Sql::tkSpace, " "},
          {Sql::tkSymbol, "!="},  {Sql::tkSpace, " "}, {Sql::tkSymbol, "!"},  {Sql::tkSpace, " "},
          {Sql::tkSymbol, "%="},  {Sql::tkSpace, " "}, {Sql::tkSymbol, "^"},  {Sql::tkSpace, " "},
          {Sql::tkSymbol, "&&"},  {Sql::tkSpace, " "}, {Sql::tkSymbol, "&="}, {Sql::tkSpace, " "},
          {Sql::tkSymbol, "&"},   {Sql::tkSpace, " "}, {Sql::tkSymbol, "++"}, {Sql::tkSpace, " "},
          {Sql::tkSymbol, "+="},  {Sql::tkSpace, " "}, {Sql::tkSymbol, "+"},  {Sql::tkSpace, " "},
          {Sql::tkSymbol, "||"},  {Sql::tkSpace, " "}, {Sql::tkSymbol, "|="}, {Sql::tkSpace, " "},
          {Sql::tkSymbol, "|"},   {Sql::tkSpace, " "}, {Sql::tkSymbol, "/="}, {Sql::tkSpace, " "},
          {Sql::tkSymbol, "/"},   {Sql::tkSpace, " "}, {Sql::tkSymbol, "~"},  {Sql::tkSymbol, "?"}},
         kNone},
        {"unknown characters run together with UTF-8 continuation bytes",
         "x\xc3\xa9`\\y",
         kNone,
         {{Sql::tkIdentifier, "x"}, {Sql::tkUnknown, "\xc3\xa9`\\"}, {Sql::tkIdentifier, "y"}},
         kNone},
        {"a NUL byte is a character of its own, and ends neither a string nor a comment",
         std::string("a\0b '\0' /*\0*/", 13),
         kNone,
         {{Sql::tkIdentifier, "a"},
          {Sql::tkUnknown, std::string(1, '\0')},
          {Sql::tkIdentifier, "b"},
          {Sql::tkSpace, " "},
          {Sql::tkString, std::string("'\0'", 3)},
          {Sql::tkSpace, " "},
          {Sql::tkComment, std::string("/*\0*/", 5)}},
         kNone},
    };
    Sql hl;
    // Stops the test at once if the default dialect changes, since the table would then fail in
    // many places for one reason. Under MSSQL2K, for example, @@error is one variable and not two.
    ASSERT_EQ(hl.SQLDialect(), sqlSybase);
    testing::CheckLineCases(hl, cases);
}

// Pairs a dialect with a line, as the same characters scan differently: @ starts a variable for
// MSSQL7 but is a symbol for MySQL and Oracle.
TEST(SqlHighlighter, DialectDifferences) {
    struct DialectCase {
        TSQLDialect dialect;
        testing::TLineCase line;
    };
    // In the MySQL line 'a\' the backslash takes the last quote, so the string is still open and
    // the range is kString. The hash comments out a line only in the first column; after a space
    // it is an unknown token. For Oracle, NVL# and NVL$ both come out as functions because digits,
    // # and $ compare as equal. In end-exec the hyphen ends the word, so "end" and "exec" are
    // looked up separately and a list entry containing a hyphen cannot match.
    const std::vector<DialectCase> cases = {
        {sqlMSSQL7,
         {"@@ functions are words; other @ names are variables",
          "@@ERROR @@nothing @x",
          kNone,
          {{Sql::tkFunction, "@@ERROR"},
           {Sql::tkSpace, " "},
           {Sql::tkIdentifier, "@@nothing"},
           {Sql::tkSpace, " "},
           {Sql::tkVariable, "@x"}},
          kNone}},
        {sqlMSSQL2K,
         {"@@ names are variables that take further @",
          "@@ERROR bigint",
          kNone,
          {{Sql::tkVariable, "@@ERROR"}, {Sql::tkSpace, " "}, {Sql::tkDatatype, "bigint"}},
          kNone}},
        {sqlMySQL,
         {"@ is a symbol; a backslash escapes a quote",
          R"(@x 'It\'s' :y)",
          kNone,
          {{Sql::tkSymbol, "@"},
           {Sql::tkIdentifier, "x"},
           {Sql::tkSpace, " "},
           {Sql::tkString, R"('It\'s')"},
           {Sql::tkSpace, " "},
           {Sql::tkSymbol, ":"},
           {Sql::tkIdentifier, "y"}},
          kNone}},
        {sqlMySQL,
         {"a hash in the first column comments out the line",
          "# TINYINT 'x",
          kNone,
          {{Sql::tkComment, "# TINYINT 'x"}},
          kNone}},
        {sqlMySQL,
         {"a hash elsewhere is unknown",
          " #x",
          kNone,
          {{Sql::tkSpace, " "}, {Sql::tkUnknown, "#"}, {Sql::tkIdentifier, "x"}},
          kNone}},
        {sqlMySQL,
         {"an escaped quote keeps a string open",
          R"('a\')",
          kNone,
          {{Sql::tkString, R"('a\')"}},
          kString}},
        {sqlOracle,
         {"remark words comment out the line",
          "REM select 'x",
          kNone,
          {{Sql::tkComment, "REM select 'x"}},
          kNone}},
        {sqlOracle,
         {"each Oracle list fills its own kind; digits, # and $ match one another",
          "NO_DATA_FOUND DBMS_OUTPUT ELSIF SPOOL VARCHAR2 NVL# NVL$ :v @",
          kNone,
          {{Sql::tkException, "NO_DATA_FOUND"},
           {Sql::tkSpace, " "},
           {Sql::tkDefaultPackage, "DBMS_OUTPUT"},
           {Sql::tkSpace, " "},
           {Sql::tkPLSQL, "ELSIF"},
           {Sql::tkSpace, " "},
           {Sql::tkSQLPlus, "SPOOL"},
           {Sql::tkSpace, " "},
           {Sql::tkDatatype, "VARCHAR2"},
           {Sql::tkSpace, " "},
           {Sql::tkFunction, "NVL#"},
           {Sql::tkSpace, " "},
           {Sql::tkFunction, "NVL$"},
           {Sql::tkSpace, " "},
           {Sql::tkVariable, ":v"},
           {Sql::tkSpace, " "},
           {Sql::tkSymbol, "@"}},
          kNone}},
        {sqlIngres,
         {"a colon starts a variable",
          ":host_var",
          kNone,
          {{Sql::tkVariable, ":host_var"}},
          kNone}},
        {sqlStandard,
         {"a hyphenated keyword cannot be written as one word",
          "end-exec",
          kNone,
          {{Sql::tkKey, "end"}, {Sql::tkSymbol, "-"}, {Sql::tkKey, "exec"}},
          kNone}},
    };
    // One highlighter serves all the cases, so each switch must also drop the words and rules of
    // the dialect before it.
    Sql hl;
    for (const DialectCase& c : cases) {
        hl.SetSQLDialect(c.dialect);
        // The line case is wrapped in a list of one because the dialect has to be set before each
        // line.
        testing::CheckLineCases(hl, {c.line});
    }
}

TEST(SqlHighlighter, KeywordStore) {
    Sql hl;
    // The key of a word: h = (2h + value) mod 256, '_' 1, letters 2 to 27, digits 0.
    EXPECT_EQ(hl.WordKey("a"), 2);
    // With a as 2 and b as 3 this gives 7. The value depends on the order of the letters, as "ba"
    // would give 2 * 3 + 2 = 8.
    EXPECT_EQ(hl.WordKey("ab"), 2 * 2 + 3);
    // The underscore gives 1, the 9 adds 0 to make 2, and Z makes 2 * 2 + 27 = 31. The capital has
    // the same value as the small letter, which lets lookups ignore case.
    EXPECT_EQ(hl.WordKey("_9Z"), (2 * (2 * 1 + 0) + 27) % 256);
    // Nine doublings of the same value add up to 27 * (2^9 - 1) = 13797, and the remainder is 229.
    EXPECT_EQ(hl.WordKey("zzzzzzzzz"), 27 * 511 % 256); // wraps around

    // Every dialect's lists load without a duplicate, and their kinds come out in order.
    struct Probe {
        TSQLDialect dialect;
        const char* word;
        Sql::TtkTokenKind kind;
    };
    // Samples each dialect with a word for the kinds its lists fill, in mixed case. Entries of one
    // dialect stand together. The same word may differ between dialects: "zone" is a keyword in
    // standard SQL but a data type in Oracle.
    const std::vector<Probe> probes = {
        {sqlStandard, "absolute", Sql::tkKey},
        {sqlStandard, "ZONE", Sql::tkKey},
        {sqlInterbase6, "blob", Sql::tkDatatype},
        {sqlInterbase6, "gen_id", Sql::tkFunction},
        {sqlInterbase6, "yearday", Sql::tkKey},
        {sqlMSSQL7, "writetext", Sql::tkKey},
        {sqlMSSQL7, "varchar", Sql::tkDatatype},
        {sqlMSSQL7, "@@connections", Sql::tkFunction},
        {sqlMySQL, "zerofill", Sql::tkKey},
        {sqlMySQL, "string", Sql::tkDatatype},
        {sqlMySQL, "year_month", Sql::tkFunction},
        {sqlOracle, "access", Sql::tkKey},
        {sqlOracle, "workarea_size_policy", Sql::tkKey},
        {sqlOracle, "zone", Sql::tkDatatype},
        {sqlOracle, "zero_divide", Sql::tkException},
        {sqlOracle, "xrange", Sql::tkFunction},
        {sqlOracle, "remark", Sql::tkComment},
        {sqlOracle, "utl_url", Sql::tkDefaultPackage},
        {sqlOracle, "xor", Sql::tkPLSQL},
        {sqlOracle, "wrapped", Sql::tkSQLPlus},
        {sqlSybase, "absolute", Sql::tkKey},
        {sqlSybase, "zone", Sql::tkKey},
        {sqlIngres, "byte", Sql::tkDatatype},
        {sqlIngres, "work", Sql::tkKey},
        {sqlIngres, "_bintim", Sql::tkFunction},
        {sqlMSSQL2K, "ADD", Sql::tkKey},
        {sqlMSSQL2K, "VARCHAR", Sql::tkDatatype},
        {sqlMSSQL2K, "year", Sql::tkFunction},
    };
    for (const Probe& p : probes) {
        // The lists are loaded on a change of dialect, so within a run of probes for one dialect
        // the first does the loading. An assertion is used because lookups after a failed load
        // would mean nothing.
        ASSERT_NO_THROW(hl.SetSQLDialect(p.dialect)) << p.dialect;
        EXPECT_EQ(hl.LookupWord(p.word), p.kind) << p.dialect << " " << p.word;
    }

    // The last probe left MSSQL2K active, and the words below are expected from the Sybase list.
    hl.SetSQLDialect(sqlSybase);
    for (const char* word :
         {"absolute", "ARITH_OVERFLOW", "char_convert", "exp_row_size", "identity_gap",
          "Max_Rows_Per_Page", "syb_restree", "user_option", "writetext", "zone"})
        EXPECT_EQ(hl.LookupWord(word), Sql::tkKey) << word;
    int length = 0;
    // The lookup reads the leading word and ignores the text after it, and the optional second
    // argument receives that word's length, here the 6 letters of Select.
    EXPECT_EQ(hl.LookupWord("Select * from t", &length), Sql::tkKey);
    EXPECT_EQ(length, 6);
    // The whole word has to match: a keyword with one more letter is an identifier.
    EXPECT_EQ(hl.LookupWord("selects"), Sql::tkIdentifier);
    // The Oracle data type is unknown here, which shows that the lists loaded by the probes above
    // are gone.
    EXPECT_EQ(hl.LookupWord("varchar2"), Sql::tkIdentifier);
    // A word far longer than any keyword must still come out as one token, although its key wraps
    // around many times on the way.
    EXPECT_EQ(LineTokens(hl, std::string(100000, 'z')),
              (std::vector<TToken>{{Sql::tkIdentifier, std::string(100000, 'z')}}));
}

TEST(SqlHighlighter, TableNames) {
    Sql hl;
    int notified = 0;
    // The address of the counter is the key under which the callback is registered, and the same
    // address removes it at the end.
    hl.HookAttributeChange(&notified, [&](TSynCustomHighlighter*) { ++notified; });
    // The list has two awkward entries on purpose: "select" is already a keyword, and "Orders" and
    // "orders" are the same name when case is ignored.
    hl.SetTableNames({"customers", "select", "Orders", "orders"});
    // Setting four names sends one notification, not one for each name.
    EXPECT_EQ(notified, 1);
    // The keyword wins over the table name for "select", and the table names match in either case.
    EXPECT_EQ(LineTokens(hl, "CUSTOMERS select orders"),
              (std::vector<TToken>{{Sql::tkTableName, "CUSTOMERS"},
                                   {Sql::tkSpace, " "},
                                   {Sql::tkKey, "select"},
                                   {Sql::tkSpace, " "},
                                   {Sql::tkTableName, "orders"}}));
    hl.ClearRange();
    hl.BeginLine("customers", 0);
    // BeginLine already stands on the first token, so its attribute can be read without a call to
    // NextToken.
    EXPECT_EQ(hl.TokenAttribute(), hl.TableNameAttri());
    EXPECT_TRUE(hl.IsReservedWord("select"));
    // A table name is found in the store but is not a reserved word; that answer is kept for
    // keywords.
    EXPECT_FALSE(hl.IsReservedWord("customers"));
    EXPECT_FALSE(hl.IsReservedWord("nothing"));

    // Table names survive a dialect change; an empty list removes them.
    hl.SetSQLDialect(sqlOracle);
    // A dialect change replaces the word lists, so the table names have to be put back after the
    // new lists are in.
    EXPECT_EQ(hl.LookupWord("customers"), Sql::tkTableName);
    hl.SetTableNames({});
    EXPECT_EQ(hl.LookupWord("customers"), Sql::tkIdentifier);
    // The callback holds a reference to notified, which is destroyed before hl because it was
    // declared later. Removing the hook here keeps the highlighter from calling into a dead
    // variable.
    hl.UnhookAttributeChange(&notified);
}

TEST(SqlHighlighter, DialectChangeAsksForAFullRescanAndAssignCopiesIt) {
    Sql hl;
    std::vector<bool> fullRescan;
    // The flag is read inside the callback because it is raised only while the change is being
    // announced; the check after the call finds it down again.
    hl.HookAttributeChange(
        &fullRescan, [&](TSynCustomHighlighter* h) { fullRescan.push_back(h->NeedsFullRescan()); });
    hl.SetSQLDialect(sqlSybase); // unchanged: nothing happens
    EXPECT_TRUE(fullRescan.empty());
    hl.SetSQLDialect(sqlMySQL);
    // Compares the whole record, so a second notification would fail as well as a flag that was
    // not set.
    EXPECT_EQ(fullRescan, std::vector<bool>{true});
    EXPECT_FALSE(hl.NeedsFullRescan());
    hl.UnhookAttributeChange(&fullRescan);

    Sql source;
    source.SetSQLDialect(sqlOracle);
    source.SetTableNames({"customers"});
    source.KeyAttri()->SetForeground(clBlue);
    // hl is still on MySQL with default colours here, so Oracle and the blue keyword can only have
    // come from source.
    hl.Assign(source);
    EXPECT_EQ(hl.SQLDialect(), sqlOracle);
    // The table names are the exception: source has "customers", but Assign does not copy it.
    EXPECT_TRUE(hl.TableNames().empty());
    EXPECT_EQ(hl.KeyAttri()->Foreground(), clBlue);
}

TEST(SqlHighlighter, AttributesAndSettings) {
    Sql hl;
    struct Attr {
        const char* name;
        TSynHighlighterAttributes* attribute;
        TFontStyles style;
    };
    // Fifteen attributes for the seventeen kind names in SqlCase, as "null" and "unknown" have
    // none. The order of the rows does not matter, since each attribute is found by its name.
    const std::vector<Attr> attrs = {
        {"Comment", hl.CommentAttri(), fsItalic},
        {"Data type", hl.DataTypeAttri(), fsBold},
        {"Default packages", hl.DefaultPackageAttri(), fsBold},
        {"Exception", hl.ExceptionAttri(), fsItalic},
        {"Function", hl.FunctionAttri(), fsBold},
        {"Identifier", hl.IdentifierAttri(), 0},
        {"Reserved word", hl.KeyAttri(), fsBold},
        {"Number", hl.NumberAttri(), 0},
        {"Reserved word (PL/SQL)", hl.PLSQLAttri(), fsBold},
        {"Space", hl.SpaceAttri(), 0},
        {"SQL*Plus command", hl.SQLPlusAttri(), fsBold},
        {"String", hl.StringAttri(), 0},
        {"Symbol", hl.SymbolAttri(), 0},
        {"Table Name", hl.TableNameAttri(), 0},
        {"Variable", hl.VariableAttri(), 0},
    };
    // Fails when an attribute is added without a row here, which the loop over the rows alone
    // would not notice.
    ASSERT_EQ(hl.AttributeCount(), int(attrs.size()));
    for (const Attr& a : attrs) {
        // The lookup key and the display name are the same text, so changing a name also changes
        // the key it is found by.
        EXPECT_EQ(hl.AttributeByKey(a.name), a.attribute) << a.name;
        EXPECT_EQ(a.attribute->DisplayName(), a.name);
        EXPECT_EQ(a.attribute->Style(), a.style) << a.name;
        // Holds only while nothing has changed the attributes, so this loop must stay ahead of any
        // code that sets a colour or style.
        EXPECT_TRUE(a.attribute->IsDefault()) << a.name;
    }
    EXPECT_EQ(hl.DefaultAttribute(StdAttrComment), hl.CommentAttri());
    EXPECT_EQ(hl.DefaultAttribute(StdAttrIdentifier), hl.IdentifierAttri());
    EXPECT_EQ(hl.DefaultAttribute(StdAttrKeyword), hl.KeyAttri());
    EXPECT_EQ(hl.DefaultAttribute(StdAttrString), hl.StringAttri());
    EXPECT_EQ(hl.DefaultAttribute(StdAttrWhitespace), hl.SpaceAttri());
    EXPECT_EQ(hl.DefaultAttribute(StdAttrSymbol), hl.SymbolAttri());
    // The first index after the six standard ones gives a null pointer and not a fallback
    // attribute.
    EXPECT_EQ(hl.DefaultAttribute(6), nullptr);

    EXPECT_EQ(hl.LanguageTitle(), "SQL");
    EXPECT_EQ(hl.DefaultFilter(), "SQL Files (*.sql)|*.sql");
    // False while the filter still has its default text.
    EXPECT_FALSE(hl.IsFilterStored());
    EXPECT_FALSE(hl.ExampleText().empty());

    // Identifier characters by dialect.
    const TSynCharSet sybase = hl.IdentifierCharSet();
    // Ten digits, 26 capitals, the underscore, 26 small letters and the 128 byte values above
    // ASCII: 191 in all.
    EXPECT_EQ(sybase.count(), 10u + 26 + 1 + 26 + 128);
    EXPECT_FALSE(sybase.test('@') || sybase.test('#') || sybase.test('$'));
    // The set follows the dialect, so it has to be fetched again after each change; the copy in
    // sybase keeps the old characters.
    hl.SetSQLDialect(sqlMSSQL2K);
    EXPECT_TRUE(hl.IdentifierCharSet().test('@'));
    hl.SetSQLDialect(sqlOracle);
    EXPECT_TRUE(hl.IdentifierCharSet().test('#') && hl.IdentifierCharSet().test('$'));

    // Unknown tokens are drawn as identifiers; the line end has no attribute.
    hl.ClearRange();
    hl.BeginLine("`", 0);
    EXPECT_EQ(hl.TokenKind(), Sql::tkUnknown);
    EXPECT_EQ(hl.TokenAttribute(), hl.IdentifierAttri());
    // The line has a single token, so one step reaches its end. Callers that draw text must allow
    // for the null attribute there.
    hl.NextToken();
    EXPECT_TRUE(hl.AtLineEnd());
    EXPECT_EQ(hl.TokenAttribute(), nullptr);
}

} // namespace
} // namespace quillet
