// The table of language highlighters; a new language adds one include and one row (with the
// function of its stored settings beside the others, when the main window stores any).
#include "highlight/SynHighlighterLanguages.h"

#include "highlight/SynHighlighterAny.h"
#include "highlight/SynHighlighterBat.h"
#include "highlight/SynHighlighterCMake.h"
#include "highlight/SynHighlighterCpp.h"
#include "highlight/SynHighlighterCss.h"
#include "highlight/SynHighlighterDiff.h"
#include "highlight/SynHighlighterGo.h"
#include "highlight/SynHighlighterHTML.h"
#include "highlight/SynHighlighterIni.h"
#include "highlight/SynHighlighterJSON.h"
#include "highlight/SynHighlighterJScript.h"
#include "highlight/SynHighlighterJava.h"
#include "highlight/SynHighlighterMake.h"
#include "highlight/SynHighlighterMarkdown.h"
#include "highlight/SynHighlighterPHP.h"
#include "highlight/SynHighlighterPas.h"
#include "highlight/SynHighlighterPerl.h"
#include "highlight/SynHighlighterPython.h"
#include "highlight/SynHighlighterRust.h"
#include "highlight/SynHighlighterSQL.h"
#include "highlight/SynHighlighterTOML.h"
#include "highlight/SynHighlighterTeX.h"
#include "highlight/SynHighlighterUNIXShellScript.h"
#include "highlight/SynHighlighterVB.h"
#include "highlight/SynHighlighterXML.h"
#include "highlight/SynHighlighterYAML.h"

#include <algorithm>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace quillet {
namespace {

template <typename T> std::unique_ptr<TSynCustomHighlighter> Make() {
    return std::make_unique<T>();
}

std::unique_ptr<TSynCustomHighlighter> MakeIxo() {
    auto any = std::make_unique<TSynAnySyn>();
    ApplyIxoConfiguration(*any);
    return any;
}

std::unique_ptr<TSynCustomHighlighter> MakeTypeScript() {
    return std::make_unique<TSynJScriptSyn>(true);
}

// Languages the window's stored form does not list: their components only start disabled, as
// every component does.
void StoredDisabled(TSynCustomHighlighter& highlighter) {
    highlighter.SetEnabled(false);
}

// The row's highlighter type is checked: a row whose settings do not fit its factory throws at
// start-up instead of writing into the wrong object.
template <typename T, void (*Apply)(T&)> void Stored(TSynCustomHighlighter& highlighter) {
    Apply(dynamic_cast<T&>(highlighter));
}

void SetForegrounds(std::span<const std::pair<TSynHighlighterAttributes*, TColor>> foregrounds) {
    for (const auto& [attribute, color] : foregrounds)
        attribute->SetForeground(color);
}

void FrameEveryAttribute(TSynCustomHighlighter& highlighter) {
    for (int i = 0; i < highlighter.AttributeCount(); ++i)
        highlighter.AttributeAt(i)->SetFrameEdges(TSynFrameEdges::sfeAround);
}

// Every component is stored disabled; nothing consults the flag.

void StoreCpp(TSynCppSyn& cpp) {
    cpp.SetEnabled(false);
    const std::pair<TSynHighlighterAttributes*, TColor> foregrounds[] = {
        {cpp.AsmAttri(), clMaroon}, {cpp.CommentAttri(), clGray},  {cpp.DirecAttri(), clGreen},
        {cpp.KeyAttri(), clBlue},   {cpp.NumberAttri(), clPurple}, {cpp.StringAttri(), clPurple},
        {cpp.SymbolAttri(), clRed},
    };
    SetForegrounds(foregrounds);
    cpp.SetDefaultFilter("Fichiers C++ (*.c,*.cpp,*.h,*.hpp,*.hh)|*.c;*.cpp;*.h;*.hpp;*.hh");
}

void StorePas(TSynFreePascalSyn& pas) {
    pas.SetEnabled(false);
    const std::pair<TSynHighlighterAttributes*, TColor> foregrounds[] = {
        {pas.AsmAttri(), clMaroon},     {pas.CommentAttri(), clGray},  {pas.KeyAttri(), clBlue},
        {pas.NumberAttri(), clOlive},   {pas.StringAttri(), clOlive},  {pas.SymbolAttri(), clRed},
        {pas.CaseLabelAttri(), clNavy}, {pas.DirectiveAttri(), clRed},
    };
    SetForegrounds(foregrounds);
    pas.SetCompilerMode(pcmObjFPC);
    pas.SetNestedComments(true);
}

void StoreCss(TSynCssSyn& css) {
    css.SetEnabled(false);
    css.SetDefaultFilter("Fichiers de styles (*.css)|*.css");
}

void StoreSql(TSynSQLSyn& sql) {
    sql.SetEnabled(false);
    sql.SetSQLDialect(sqlSybase);
    sql.SetDefaultFilter("Fichiers SQL (*.sql)|*.sql");
}

void StoreJava(TSynJavaSyn& java) {
    java.SetEnabled(false);
    java.SetDefaultFilter("Fichiers Java (*.java)|*.java");
}

void StorePerl(TSynPerlSyn& perl) {
    perl.SetEnabled(false);
    perl.SetDefaultFilter("Fichiers Perl (*.pl,*.pm,*.cgi)|*.pl;*.pm;*.cgi");
}

void StorePhp(TSynPHPSyn& php) {
    php.SetEnabled(false);
    php.SetDefaultFilter("Fichiers PHP (*.php,*.php3,*.phtml,*.inc)|*.php;*.php3;*.phtml;*.inc");
}

void StoreShell(TSynUNIXShellScriptSyn& shell) {
    shell.SetEnabled(false);
    shell.SetDefaultFilter("Scripts shell UNIX (*.sh)|*.sh");
}

void StoreTex(TSynTeXSyn& tex) {
    tex.SetEnabled(false);
    tex.SetDefaultFilter("Fichiers TeX (*.tex)|*.tex");
}

void StoreBat(TSynBatSyn& bat) {
    bat.SetEnabled(false);
    bat.SetDefaultFilter("Scripts MS-DOS (*.bat;*.cmd)|*.bat;*.cmd");
}

void StorePython(TSynPythonSyn& python) {
    python.SetEnabled(false);
    python.KeyAttri()->SetForeground(clBlue);
    python.NumberAttri()->SetForeground(clOlive);
    python.StringAttri()->SetForeground(clOlive);
    python.SetDefaultFilter("Fichiers Python (*.py)|*.py");
}

void StoreVb(TSynVBSyn& vb) {
    // No colours and no filter are stored: the built-in ones stay.
    vb.SetEnabled(false);
}

void StoreIni(TSynIniSyn& ini) {
    ini.SetEnabled(false);
    ini.SetDefaultFilter("Fichiers INI (*.ini)|*.ini");
}

void StoreXml(TSynXMLSyn& xml) {
    xml.SetEnabled(false);
    FrameEveryAttribute(xml);
    xml.SetWantBracesParsed(false);
    xml.SetDefaultFilter(
        "Documents XML (*.xml,*.xsd,*.xsl,*.xslt,*.dtd)|*.xml;*.xsd;*.xsl;*.xslt;*.dtd");
}

void StoreHtml(TSynHTMLSyn& html) {
    html.SetEnabled(false);
    FrameEveryAttribute(html);
    html.SetDefaultFilter("Documents HTML (*.htm,*.html)|*.htm;*.html");
}

void StoreIxo(TSynAnySyn& ixo) {
    // The stored component carries the whole Ixo configuration; the factory's copy of it is the
    // same values, so applying it again changes nothing.
    ixo.SetEnabled(false);
    ApplyIxoConfiguration(ixo);
}

// Append new rows at the end: fuzz corpora pick languages by index. `order` places a row in the
// extension table and the language menu. After the stored settings come, where a row has any,
// what else recognises a file (LanguageForFile): more extensions, file names, first lines.
//
// An extension two languages could claim goes to the one a Linux programmer meets it as: ".t" to
// Perl (its test scripts), ".cls" to TeX (document classes, not the class modules of the Basic
// row), ".cmd" to batch files. ".inc" and ".cgi" are left out: they hold any language, and a
// ".cgi" script says its own by its "#!" line.
constexpr TSynLanguageEntry kLanguages[] = {
    {"cpp",
     &Make<TSynCppSyn>,
     "C and C++",
     2,
     {".c", ".h", ".cpp", ".hpp", ".cxx", ".hxx"},
     ".cpp",
     &Stored<TSynCppSyn, &StoreCpp>,
     {"//", "", ""},
     {".cc", ".hh", ".ino", ".c++", ".h++", ".ipp", ".inl"}},
    {"pas",
     &Make<TSynFreePascalSyn>,
     "Pascal",
     9,
     {".pas", ".pp"},
     ".pas",
     &Stored<TSynFreePascalSyn, &StorePas>,
     {"//", "", ""},
     {".lpr", ".dpr"}},
    {"css",
     &Make<TSynCssSyn>,
     "CSS",
     3,
     {".css"},
     ".css",
     &Stored<TSynCssSyn, &StoreCss>,
     {"", "/*", "*/"}},
    {"sql",
     &Make<TSynSQLSyn>,
     "SQL",
     7,
     {".sql"},
     ".sql",
     &Stored<TSynSQLSyn, &StoreSql>,
     {"--", "", ""}},
    {"java",
     &Make<TSynJavaSyn>,
     "Java",
     11,
     {".java"},
     ".java",
     &Stored<TSynJavaSyn, &StoreJava>,
     {"//", "", ""}},
    {"perl",
     &Make<TSynPerlSyn>,
     "Perl",
     12,
     {".pl", ".pm"},
     ".pl",
     &Stored<TSynPerlSyn, &StorePerl>,
     {"#", "", ""},
     {".t"},
     {},
     {"perl"}},
    {"php",
     &Make<TSynPHPSyn>,
     "PHP",
     13,
     {".php"},
     ".php",
     &Stored<TSynPHPSyn, &StorePhp>,
     {"//", "", ""},
     {".phtml", ".php3", ".php4", ".php5", ".php7", ".phps"},
     {},
     {"php", "<?php"}},
    // Ignore lists are shell-like too: their comments are "#" lines, which the INI highlighter
    // does not know.
    {"sh",
     &Make<TSynUNIXShellScriptSyn>,
     "Shell script",
     15,
     {".sh"},
     ".sh",
     &Stored<TSynUNIXShellScriptSyn, &StoreShell>,
     {"#", "", ""},
     {".bash", ".bashrc", ".bash_profile", ".bash_aliases", ".bash_logout", ".profile", ".zsh",
      ".zshrc"},
     {"Dockerfile", "Containerfile", "PKGBUILD", ".gitignore", ".dockerignore", ".zprofile",
      ".zshenv", ".envrc"},
     {"sh", "bash", "zsh", "dash", "ksh", "ash", "mksh"}},
    {"tex",
     &Make<TSynTeXSyn>,
     "TeX",
     14,
     {".tex"},
     ".tex",
     &Stored<TSynTeXSyn, &StoreTex>,
     {"%", "", ""},
     {".sty", ".cls", ".ltx", ".dtx"}},
    {"bat",
     &Make<TSynBatSyn>,
     "Batch file",
     8,
     {".bat"},
     ".bat",
     &Stored<TSynBatSyn, &StoreBat>,
     {"REM", "", ""},
     {".cmd"}},
    {"python",
     &Make<TSynPythonSyn>,
     "Python",
     1,
     {".py"},
     ".py",
     &Stored<TSynPythonSyn, &StorePython>,
     {"#", "", ""},
     {".pyw", ".pyi"},
     {"SConstruct", "SConscript"},
     {"python", "pypy"}},
    {"vb",
     &Make<TSynVBSyn>,
     "Visual Basic",
     6,
     {".bas", ".vb"},
     ".vb",
     &Stored<TSynVBSyn, &StoreVb>,
     {"'", "", ""},
     {".vbs"}},
    {"ini",
     &Make<TSynIniSyn>,
     "INI file",
     10,
     {".ini"},
     ".ini",
     &Stored<TSynIniSyn, &StoreIni>,
     {";", "", ""},
     {".desktop", ".service", ".timer", ".socket"},
     {".editorconfig", ".gitconfig", ".gitmodules"}},
    {"xml",
     &Make<TSynXMLSyn>,
     "XML",
     5,
     {".xml"},
     ".xml",
     &Stored<TSynXMLSyn, &StoreXml>,
     {"", "<!--", "-->"},
     {".svg", ".xsd", ".xsl", ".xslt", ".plist", ".rss", ".atom"},
     {},
     {"<?xml"}},
    {"html",
     &Make<TSynHTMLSyn>,
     "HTML",
     4,
     {".html"},
     ".html",
     &Stored<TSynHTMLSyn, &StoreHtml>,
     {"", "<!--", "-->"},
     {".htm", ".xhtml", ".shtml"},
     {},
     {"<!DOCTYPE html", "<html"}},
    {"ixo", &MakeIxo, "Ixo", 16, {".ixo"}, ".ixo", &Stored<TSynAnySyn, &StoreIxo>, {"//", "", ""}},
    {"js",
     &Make<TSynJScriptSyn>,
     "JavaScript",
     17,
     {".js", ".mjs", ".cjs", ".jsx"},
     ".js",
     &StoredDisabled,
     {"//", "", ""},
     {},
     {},
     {"node", "nodejs"}},
    {"ts",
     &MakeTypeScript,
     "TypeScript",
     18,
     {".ts", ".tsx", ".mts", ".cts"},
     ".ts",
     &StoredDisabled,
     {"//", "", ""},
     {},
     {},
     {"ts-node"}},
    {"json",
     &Make<TSynJSONSyn>,
     "JSON",
     19,
     {".json", ".jsonc", ".geojson", ".webmanifest"},
     ".json",
     &StoredDisabled,
     {"", "", ""},
     {},
     {".babelrc", "composer.lock", "flake.lock"}},
    {"md",
     &Make<TSynMarkdownSyn>,
     "Markdown",
     20,
     {".md", ".markdown", ".mdown", ".mkd", ".mkdn"},
     ".md",
     &StoredDisabled,
     {"", "<!--", "-->"}},
    {"yaml",
     &Make<TSynYAMLSyn>,
     "YAML",
     21,
     {".yaml", ".yml"},
     ".yaml",
     &StoredDisabled,
     {"#", "", ""},
     {},
     {".clang-format", ".clang-tidy"}},
    {"toml",
     &Make<TSynTOMLSyn>,
     "TOML",
     22,
     {".toml"},
     ".toml",
     &StoredDisabled,
     {"#", "", ""},
     {},
     {"Cargo.lock", "Pipfile", "poetry.lock"}},
    {"rs", &Make<TSynRustSyn>, "Rust", 23, {".rs"}, ".rs", &StoredDisabled, {"//", "", ""}},
    {"go", &Make<TSynGoSyn>, "Go", 24, {".go"}, ".go", &StoredDisabled, {"//", "", ""}},
    {"diff",
     &Make<TSynDiffSyn>,
     "Diff",
     25,
     {".diff", ".patch"},
     ".diff",
     &StoredDisabled,
     {"", "", ""}},
    // "#!/usr/bin/make -f" starts many a build script without a name of its own.
    {"mk",
     &Make<TSynMakeSyn>,
     "Makefile",
     26,
     {".mk", ".mak"},
     ".mk",
     &StoredDisabled,
     {"#", "", ""},
     {},
     {"Makefile", "makefile", "GNUmakefile", "Makefile.am", "Makefile.in"},
     {"make"}},
    {"cmake",
     &Make<TSynCMakeSyn>,
     "CMake",
     27,
     {".cmake"},
     ".cmake",
     &StoredDisabled,
     {"#", "", ""},
     {},
     {"CMakeLists.txt"}},
};

} // namespace

namespace {

template <std::size_t N>
std::span<const std::string_view> Listed(const std::array<std::string_view, N>& slots) {
    const auto end = std::find(slots.begin(), slots.end(), std::string_view());
    return {slots.begin(), end};
}

} // namespace

std::span<const std::string_view> TSynLanguageEntry::Extensions() const {
    return Listed(extensions);
}
std::span<const std::string_view> TSynLanguageEntry::FileExtensions() const {
    return Listed(fileExtensions);
}
std::span<const std::string_view> TSynLanguageEntry::FileNames() const {
    return Listed(fileNames);
}
std::span<const std::string_view> TSynLanguageEntry::FirstLinePatterns() const {
    return Listed(firstLinePatterns);
}

std::span<const TSynLanguageEntry> AllLanguages() {
    return kLanguages;
}

std::vector<std::size_t> LanguagesInOrder() {
    std::vector<std::size_t> indexes(std::size(kLanguages));
    for (std::size_t i = 0; i < indexes.size(); ++i)
        indexes[i] = i;
    std::stable_sort(indexes.begin(), indexes.end(), [](std::size_t a, std::size_t b) {
        return kLanguages[a].order < kLanguages[b].order;
    });
    return indexes;
}

std::optional<std::size_t> LanguageForExtension(std::string_view extension) {
    // Sorted once: the extension box asks on every keystroke.
    static const std::vector<std::size_t> inOrder = LanguagesInOrder();
    if (extension.empty()) return std::nullopt;
    for (const std::size_t index : inOrder) {
        const std::span<const std::string_view> listed = kLanguages[index].Extensions();
        if (std::find(listed.begin(), listed.end(), extension) != listed.end()) return index;
    }
    return std::nullopt;
}

const TSynLanguageEntry* LanguageOfHighlighter(const TSynCustomHighlighter& highlighter) {
    // Built once: one highlighter of each row, kept only for its type.
    static const std::vector<std::pair<std::type_index, std::size_t>> types = [] {
        std::vector<std::pair<std::type_index, std::size_t>> found;
        const std::span<const TSynLanguageEntry> rows = AllLanguages();
        for (std::size_t index = 0; index < rows.size(); ++index) {
            const std::unique_ptr<TSynCustomHighlighter> made = rows[index].make();
            found.emplace_back(std::type_index(typeid(*made)), index);
        }
        return found;
    }();
    const std::type_index type(typeid(highlighter));
    for (const auto& [rowType, index] : types)
        if (rowType == type) return &AllLanguages()[index];
    return nullptr;
}

} // namespace quillet
