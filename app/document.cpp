// One open text of the main window and what the window knows of its file.
#include "app/document.h"

#include "app/file_watch.h"
#include "app/lsp_window_tools.h"
#include "app/recovery.h"
#include "editor/SynEdit.h"
#include "platform/qt/hostwidget.h"

namespace quillet {

TDocument::TDocument(QWidget& areaParent)
    : host(new QuilletHostWidget(&areaParent)), edit(std::make_unique<TSynEdit>(*host)) {
    host->setObjectName(QStringLiteral("Editor"));
}

TDocument::~TDocument() {
    lspTools.reset(); // unhooks from the control
    recovery.reset();
    edit.reset(); // detaches from its area first
    delete host;
    delete fileWatch;
}

bool TDocument::ShowsUnsaved() const {
    return editedSinceSave && (edit->Modified() || savedSinceLoad);
}

bool TDocument::Pristine() const {
    const TSynEditLines& lines = edit->Lines();
    return fileName.empty() && !edit->Modified() && !savedSinceLoad && lines.Count() <= 1 &&
           (lines.Count() == 0 || lines.LineBytes(0).empty());
}

std::string TDocument::ShortName() const {
    if (fileName.empty()) return "Untitled";
    const std::size_t slash = fileName.find_last_of('/');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

} // namespace quillet
