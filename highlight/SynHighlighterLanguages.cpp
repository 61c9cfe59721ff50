// The table of language highlighters; a new language adds one include and one row.
#include "highlight/SynHighlighterLanguages.h"

#include "highlight/SynHighlighterCpp.h"
#include "highlight/SynHighlighterPas.h"
#include "highlight/SynHighlighterCss.h"

namespace quillet {
namespace {

template <typename T> std::unique_ptr<TSynCustomHighlighter> Make() {
    return std::make_unique<T>();
}

// Append new rows at the end: fuzz corpora pick languages by index.
constexpr TSynLanguageEntry kLanguages[] = {
    {"cpp", &Make<TSynCppSyn>},
    {"pas", &Make<TSynFreePascalSyn>},
    {"css", &Make<TSynCssSyn>},
};

} // namespace

std::span<const TSynLanguageEntry> AllLanguages() { return kLanguages; }

} // namespace quillet
