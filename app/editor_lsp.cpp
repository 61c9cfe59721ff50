// The window's tie to the language servers: each document's tools follow its file name, and the
// window's keys reach the current document's tools.
#include "app/document.h"
#include "app/editor_unit.h"
#include "app/lsp_window_tools.h"
#include "editor/SynEdit.h"

#include <QAction>
#include <QKeySequence>

namespace quillet {

TLspWindowTools* TQuillet::LanguageServerTools() const {
    return doc_ ? doc_->lspTools.get() : nullptr;
}

void TQuillet::LanguageServerDocumentNamed(const std::string& path) {
    if (!doc_->lspTools)
        doc_->lspTools = std::make_unique<TLspWindowTools>(*this, *doc_->edit, doc_->host);
    doc_->lspTools->DocumentNamed(path);
}

void TQuillet::BuildLanguageServerKeys() {
    // One action per key for the whole window (several with one key would block each other).
    const auto add = [this](const QKeySequence& key, void (*run)(TLspWindowTools&)) {
        auto* action = new QAction(this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, run] {
            if (TLspWindowTools* tools = LanguageServerTools())
                run(*tools);
            else
                ShowStatusMessage(QStringLiteral("No language server for this file"));
        });
        addAction(action);
    };
    add(QKeySequence(Qt::Key_F8), [](TLspWindowTools& t) { t.NextDiagnostic(true); });
    add(QKeySequence(Qt::SHIFT | Qt::Key_F8), [](TLspWindowTools& t) { t.NextDiagnostic(false); });
    add(QKeySequence(Qt::Key_F12), [](TLspWindowTools& t) { t.GoToDefinition(); });
    add(QKeySequence(Qt::ALT | Qt::Key_Left), [](TLspWindowTools& t) { t.GoBack(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Space), [](TLspWindowTools& t) { t.Complete(true); });
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
        [](TLspWindowTools& t) { t.ShowSymbols(); });
}

void TQuillet::DropLanguageServerTools() {
    // Before the controls go: each link unsubscribes from its lines and markups.
    for (const auto& document : documents_)
        document->lspTools.reset();
}

} // namespace quillet
