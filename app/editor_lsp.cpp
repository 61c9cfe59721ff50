// The main window's tie to the language servers: its document's link follows the file name.
#include "app/editor_unit.h"
#include "app/lsp_window_tools.h"

namespace quillet {

void TQuillet::LanguageServerDocumentNamed(const std::string& path) {
    if (!languageServerTools_) languageServerTools_ = new TLspWindowTools(*this);
    languageServerTools_->DocumentNamed(path);
}

void TQuillet::DropLanguageServerTools() {
    // Before the control goes: the link unsubscribes from its lines and markups.
    delete languageServerTools_;
    languageServerTools_ = nullptr;
}

} // namespace quillet
