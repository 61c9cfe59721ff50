// The table of language highlighters; a new language adds one include and one row.
#include "highlight/SynHighlighterLanguages.h"

#include "highlight/SynHighlighterBat.h"
#include "highlight/SynHighlighterCpp.h"
#include "highlight/SynHighlighterPas.h"
#include "highlight/SynHighlighterCss.h"
#include "highlight/SynHighlighterSQL.h"
#include "highlight/SynHighlighterJava.h"
#include "highlight/SynHighlighterPHP.h"
#include "highlight/SynHighlighterPerl.h"
#include "highlight/SynHighlighterTeX.h"
#include "highlight/SynHighlighterUNIXShellScript.h"
#include "highlight/SynHighlighterIni.h"
#include "highlight/SynHighlighterPython.h"
#include "highlight/SynHighlighterVB.h"
#include "highlight/SynHighlighterXML.h"
#include "highlight/SynHighlighterHTML.h"
#include "highlight/SynHighlighterAny.h"
#include "highlight/SynHighlighterRust.h"
#include "highlight/SynHighlighterGo.h"
#include "highlight/SynHighlighterDiff.h"
#include "highlight/SynHighlighterMake.h"
#include "highlight/SynHighlighterCMake.h"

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

// Append new rows at the end: fuzz corpora pick languages by index.
constexpr TSynLanguageEntry kLanguages[] = {
    {"cpp", &Make<TSynCppSyn>},
    {"pas", &Make<TSynFreePascalSyn>},
    {"css", &Make<TSynCssSyn>},
    {"sql", &Make<TSynSQLSyn>},
    {"java", &Make<TSynJavaSyn>},
    {"perl", &Make<TSynPerlSyn>},
    {"php", &Make<TSynPHPSyn>},
    {"sh", &Make<TSynUNIXShellScriptSyn>},
    {"tex", &Make<TSynTeXSyn>},
    {"bat", &Make<TSynBatSyn>},
    {"python", &Make<TSynPythonSyn>},
    {"vb", &Make<TSynVBSyn>},
    {"ini", &Make<TSynIniSyn>},
    {"xml", &Make<TSynXMLSyn>},
    {"html", &Make<TSynHTMLSyn>},
    {"ixo", &MakeIxo},
    {"rs", &Make<TSynRustSyn>},
    {"go", &Make<TSynGoSyn>},
    {"diff", &Make<TSynDiffSyn>},
    {"mk", &Make<TSynMakeSyn>},
    {"cmake", &Make<TSynCMakeSyn>},
};

} // namespace

std::span<const TSynLanguageEntry> AllLanguages() { return kLanguages; }

} // namespace quillet
