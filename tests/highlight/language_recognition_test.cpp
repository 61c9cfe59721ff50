// Recognising a file's language by its name and first line: the extension table answers first and
// unchanged, then the added extensions and file names, then the extension in any case, then the
// "#!" line and the prologues.
#include "highlight/SynHighlighterLanguages.h"
#include "highlight/SynLanguageRecognition.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace quillet {
namespace {

// Passes made-up paths and first lines to the language recogniser and compares the name of the
// language it picks. Most cases are rows of TCase tables, grouped by the rule that should decide
// them and run by CheckCases. An answer is an optional index into AllLanguages(), turned into a
// name here, with "(none)" for no match, so a miss is written as an ordinary row. Other tests walk
// AllLanguages() itself, or call the helpers that split paths and read the "#!" line.
std::string NameOf(std::optional<std::size_t> index) {
    return index ? AllLanguages()[*index].name : "(none)";
}

// Comparing names instead of indexes keeps the expectations valid when rows of AllLanguages()
// move, and makes a failure readable.
std::string Recognised(std::string_view path, std::string_view firstLine) {
    return NameOf(LanguageForFile(path, firstLine));
}

// The extension table as it always was, row by row in its order: each of its extensions keeps its
// answer whatever the first line says.
struct TTableRow {
    // Each extension includes its dot, since the test appends it directly to a file name and also
    // passes it alone to LanguageForExtension.
    std::vector<std::string> extensions;
    const char* language;
};
// Written out instead of read from AllLanguages(), so an extension that moves to another language
// there fails the test and does not change the expectation with it.
const std::vector<TTableRow> kExtensionTable = {
    {{".py"}, "python"},      {{".c", ".h", ".cpp", ".hpp", ".cxx", ".hxx"}, "cpp"},
    {{".css"}, "css"},        {{".html"}, "html"},
    {{".xml"}, "xml"},        {{".bas", ".vb"}, "vb"},
    {{".sql"}, "sql"},        {{".bat"}, "bat"},
    {{".pas", ".pp"}, "pas"}, {{".ini"}, "ini"},
    {{".java"}, "java"},      {{".pl", ".pm"}, "perl"},
    {{".php"}, "php"},        {{".tex"}, "tex"},
    {{".sh"}, "sh"},          {{".ixo"}, "ixo"},
};

TEST(LanguageRecognition, TheExtensionTableAnswersFirstAndUnchanged) {
    // The first lines contradict most rows on purpose of the check: "file.py" with "#!/bin/sh"
    // must still be python. The 24 extensions with five first lines each give 120 rounds.
    for (const TTableRow& row : kExtensionTable)
        for (const std::string& extension : row.extensions)
            for (const char* firstLine :
                 {"", "#!/bin/sh", "#!/usr/bin/env python3", "<?xml version=\"1.0\"?>", "<html>"}) {
                SCOPED_TRACE(extension + " / " + firstLine);
                EXPECT_EQ(Recognised("/home/u/file" + extension, firstLine), row.language);
                EXPECT_EQ(Recognised("file" + extension, firstLine), row.language);
                // This lookup gets no first line, so it shows the answer comes from the extension
                // alone.
                EXPECT_EQ(NameOf(LanguageForExtension(extension)), row.language);
            }
    // Every row's own extensions, the languages added since included, are what the box knows.
    for (const TSynLanguageEntry& entry : AllLanguages())
        for (const std::string_view extension : entry.Extensions())
            EXPECT_EQ(Recognised("a" + std::string(extension), "#!/bin/bash"), entry.name)
                << extension;
}

struct TCase {
    const char* path;
    const char* firstLine;
    // The name as AllLanguages() spells it, or "(none)" when nothing should match.
    const char* language;
};

// The extensions files carry that the box's table does not list.
const TCase kAddedExtensions[] = {
    {"page.htm", "", "html"},
    {"page.xhtml", "", "html"},
    {"a.cc", "", "cpp"},
    {"a.cxx", "", "cpp"},
    {"a.hh", "", "cpp"},
    {"a.hxx", "", "cpp"},
    {"blink.ino", "", "cpp"},
    {"logo.svg", "", "xml"},
    {"schema.xsd", "", "xml"},
    {"style.xsl", "", "xml"},
    {"Info.plist", "", "xml"},
    {"/home/u/.bashrc", "", "sh"},
    {"/home/u/.profile", "", "sh"},
    {"prompt.zsh", "", "sh"},
    {"mine.sty", "", "tex"},
    {"article.cls", "", "tex"},
    {"build.cmd", "", "bat"},
    {"gui.pyw", "", "python"},
    {"Module.pm", "", "perl"},
    {"t/basic.t", "", "perl"},
    {"view.phtml", "", "php"},
    // Added ones beyond those.
    {"a.c++", "", "cpp"},
    {"stubs.pyi", "", "python"},
    {"old.php3", "", "php"},
    {"/home/u/.zshrc", "", "sh"},
    {"x.xslt", "", "xml"},
    {"app.desktop", "", "ini"},
    {"unit.service", "", "ini"},
    {"project.lpr", "", "pas"},
    {"script.vbs", "", "vb"},
};

// The directory is cut off at either kind of slash before the name is compared. "Makefile.am"
// matches as a full name of its own, not as "Makefile" with something after it, which is why
// "Makefile.bak" finds nothing.
const TCase kFileNames[] = {
    {"Makefile", "", "mk"},
    {"/src/GNUmakefile", "", "mk"},
    {"makefile", "", "mk"},
    {"Makefile.am", "", "mk"},
    {"/src/CMakeLists.txt", "", "cmake"},
    {"Dockerfile", "FROM debian:stable", "sh"},
    {"/repo/.gitignore", "# build output", "sh"},
    {".editorconfig", "root = true", "ini"},
    {"Cargo.lock", "", "toml"},
    {"C:\\src\\Makefile", "", "mk"},
    // Names are exact: another spelling is another file.
    {"MAKEFILE", "", "(none)"},
    {"Makefile.bak", "", "(none)"},
    {"CMakeLists.txt.orig", "", "(none)"},
    {"my.dir/Makefile", "", "mk"},
};

// Ignoring case applies to the original table (".PY") and to the added extensions (".CC", ".T")
// alike, in contrast to whole file names, where "MAKEFILE" is not found.
const TCase kCase[] = {
    {"FOO.PY", "", "python"},
    {"X.CPP", "", "cpp"},
    {"Main.Java", "", "java"},
    {"INDEX.HTML", "", "html"},
    {"PAGE.HTM", "", "html"},
    {"RUN.SH", "", "sh"},
    {"A.CC", "", "cpp"},
    {"SETUP.BAT", "", "bat"},
    {"Foo.Pm", "", "perl"},
    {"DATA.JSON", "", "json"},
    {"LOGO.SVG", "", "xml"},
    {"X.T", "", "perl"},
    // A file's own extension wins over its first line, in any case.
    {"TOOL.PY", "#!/bin/sh", "python"},
};

// No path here has an extension or name that decides, so the "#!" line must. The interpreter's
// directory and version are ignored: "/usr/bin/python3.11" counts as python, but "pythonista" does
// not, as its ending is no version. After env, options, their arguments and assignments are passed
// over: in "env -u HOME perl" HOME belongs to "-u". The "#!" must be the first two bytes, so a
// leading blank spoils it.
const TCase kShebangs[] = {
    {"configure", "#!/bin/sh", "sh"},
    {"run", "#! /bin/sh", "sh"},
    {"run", "#!/bin/bash -e", "sh"},
    {"run", "#!/usr/bin/env bash", "sh"},
    {"run", "#!/bin/zsh", "sh"},
    {"run", "#!/bin/dash", "sh"},
    {"run", "#!/bin/sh\r", "sh"},
    {"tool", "#!/usr/bin/python", "python"},
    {"tool", "#!/usr/bin/env python3", "python"},
    {"tool", "#!/usr/bin/python3.11", "python"},
    {"tool", "#!/usr/local/bin/python2.7 -u", "python"},
    {"tool", "#!/usr/bin/env -S python3 -X dev", "python"},
    {"tool", "#!/usr/bin/env PYTHONPATH=lib python3", "python"},
    {"tool", "#!/usr/bin/perl -w", "perl"},
    {"tool", "#!/usr/bin/env -S perl -w", "perl"},
    {"tool", "#!/usr/bin/env -Sperl -w", "perl"},
    {"tool", "#!/usr/bin/env -u HOME perl", "perl"},
    {"index.cgi", "#!/usr/bin/perl -T", "perl"},
    {"tool", "#!/usr/bin/php", "php"},
    {"tool", "#!/usr/bin/env php8.2", "php"},
    {"tool", "#!/usr/bin/env node", "js"},
    {"debian/rules", "#!/usr/bin/make -f", "mk"},
    {"tool", "#!perl", "perl"},
    // A ".txt" or other unknown extension leaves the first line to decide.
    {"notes.txt", "#!/bin/sh", "sh"},
    {"my.dir/run", "#!/usr/bin/env bash", "sh"},
    // Interpreters no row knows, or names only alike.
    {"tool", "#!/usr/bin/ruby", "(none)"},
    {"tool", "#!/usr/bin/env ruby", "(none)"},
    {"tool", "#!/usr/bin/pythonista", "(none)"},
    {"tool", "#!/bin/shx", "(none)"},
    {"tool", "#!/usr/bin/env", "(none)"},
    {"tool", "#!", "(none)"},
    {"tool", "#!/usr/bin/env -S", "(none)"},
    {"tool", " #!/bin/sh", "(none)"},
    {"tool", "# a comment first", "(none)"},
};

// Case is ignored, and a byte order mark or leading blanks may come first. The tag name must end
// where expected, so "<htmlx>" and "<?xml-stylesheet" do not match, and neither does a tag after
// other text.
const TCase kPrologues[] = {
    {"feed", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "xml"},
    {"feed", "<?XML version='1.0'?>", "xml"},
    {"feed", "\xEF\xBB\xBF<?xml version=\"1.0\"?>", "xml"},
    {"index", "<!DOCTYPE html>", "html"},
    {"index", "<!doctype html>", "html"},
    {"index", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">", "html"},
    {"index", "<html lang=\"en\">", "html"},
    {"index", "  <HTML>", "html"},
    {"page", "<?php echo 1;", "php"},
    {"other", "<htmlx>", "(none)"},
    {"other", "<?xml-stylesheet href=\"a\"?>", "(none)"},
    {"other", "<svg>", "(none)"},
    {"other", "<!DOCTYPE htmlfoo>", "(none)"},
    {"other", "text <html>", "(none)"},
};

// Near misses: a dot in a directory name is no extension, "a." has nothing after its dot, and only
// ".gz" counts in "archive.tar.gz".
const TCase kNegatives[] = {
    {"README", "Read me first", "(none)"},
    {"notes.txt", "", "(none)"},
    {"notes.txt", "# heading", "(none)"},
    {"/home/u/my.dir/readme", "", "(none)"},
    {"", "", "(none)"},
    {"a.", "", "(none)"},
    {"archive.tar.gz", "", "(none)"},
    {"x.inc", "", "(none)"},
};

// A failed row does not stop the loop, and the message carries its path and first line, as the
// rows have no names.
void CheckCases(std::span<const TCase> cases) {
    for (const TCase& c : cases)
        EXPECT_EQ(Recognised(c.path, c.firstLine), c.language) << c.path << " / " << c.firstLine;
}

TEST(LanguageRecognition, AddedExtensions) {
    CheckCases(kAddedExtensions);
}
TEST(LanguageRecognition, FileNames) {
    CheckCases(kFileNames);
}
TEST(LanguageRecognition, ExtensionsInAnyCase) {
    CheckCases(kCase);
}
TEST(LanguageRecognition, ShebangLines) {
    CheckCases(kShebangs);
}
TEST(LanguageRecognition, Prologues) {
    CheckCases(kPrologues);
}
TEST(LanguageRecognition, NothingRecognised) {
    CheckCases(kNegatives);
}

// Every name and extension a row lists selects it, whatever the first line.
TEST(LanguageRecognition, EveryRowsNamesAndExtensionsSelectIt) {
    // A path gets a single answer, so a name or extension listed under two differently named
    // languages fails for one of them.
    for (const TSynLanguageEntry& entry : AllLanguages()) {
        SCOPED_TRACE(entry.name);
        for (const std::string_view name : entry.FileNames())
            EXPECT_EQ(Recognised("/somewhere/" + std::string(name), "#!/usr/bin/env node"),
                      entry.name)
                << name;
        for (const std::string_view extension : entry.FileExtensions())
            EXPECT_EQ(Recognised("x" + std::string(extension), "<?xml"), entry.name) << extension;
    }
}

TEST(LanguageRecognition, TheInterpreterOfTheFirstLine) {
    EXPECT_EQ(InterpreterOfFirstLine("#!/usr/bin/env -S perl -w"), "perl");
    // "-i" stands alone, "-C" takes "/tmp" with it and "A=1" is an assignment, so the next word is
    // the interpreter. Its version is kept at this stage.
    EXPECT_EQ(InterpreterOfFirstLine("#!/usr/bin/env -i -C /tmp A=1 python3.11 -u"), "python3.11");
    EXPECT_EQ(InterpreterOfFirstLine("#!\t/bin/bash\t-e"), "bash");
    EXPECT_EQ(InterpreterOfFirstLine("#!/usr/bin/env /opt/bin/node"), "node");
    EXPECT_EQ(InterpreterOfFirstLine("# not one"), "");
    // Only the opening bytes of the line are read: an interpreter past them is not seen.
    EXPECT_EQ(InterpreterOfFirstLine("#!/usr/bin/env " + std::string(400, ' ') + "perl"), "");
    // The interpreter stands at the start, so the million bytes after it do not matter; in the
    // check above, "perl" begins only at byte 415.
    const std::string longLine = "#!/bin/sh " + std::string(1 << 20, 'x');
    EXPECT_EQ(Recognised("run", longLine), "sh");
}

TEST(LanguageRecognition, PathParts) {
    EXPECT_EQ(FileNameOfPath("/a/b.c/d"), "d");
    EXPECT_EQ(FileNameOfPath("a\\b"), "b");
    EXPECT_EQ(FileNameOfPath("plain"), "plain");
    EXPECT_EQ(ExtensionOfPath("/home/u/my.dir/readme"), "");
    // A leading dot starts an extension here, unlike in std::filesystem, so ".bashrc" can be
    // listed among the extensions.
    EXPECT_EQ(ExtensionOfPath("/home/u/.bashrc"), ".bashrc");
    EXPECT_EQ(ExtensionOfPath("a.tar.gz"), ".gz");
    EXPECT_EQ(ExtensionOfPath("c:\\x.y\\z"), "");
}

} // namespace
} // namespace quillet
