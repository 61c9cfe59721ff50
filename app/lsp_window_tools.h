// What a document offers on top of its language server: the completion popup,
// F8 / Shift+F8 through the diagnostics, F12 and Ctrl+click to a definition and Alt+Left back,
// hover in the tool tip, and the document's symbols in a quick list (Ctrl+Shift+R).
#pragma once

#include "app/lsp_document_link.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QListWidget;
class QMainWindow;
class QWidget;

namespace quillet {

class QuilletHostWidget;
class TQuillet;
class TSynEdit;

class TLspWindowTools final : public QObject {
    Q_OBJECT
public:
    // The tools of one document: its control and the editor area showing it. The window's keys
    // (F8, F12, Alt+Left, Ctrl+Space, Ctrl+Shift+R) reach the current document's tools.
    TLspWindowTools(TQuillet& window, TSynEdit& edit, QuilletHostWidget* host);
    ~TLspWindowTools() override;

    // The window's document got a name (loaded, saved as, new): the link follows it.
    void DocumentNamed(const std::string& path);
    [[nodiscard]] TLspDocumentLink* Link() const { return link_.get(); }

    // -- the user's commands
    void NextDiagnostic(bool forward);
    void GoToDefinition();
    void GoToDefinitionAt(int byteX, int lineNo);
    void GoBack();
    void Complete(bool explicitly);
    void ShowSymbols();

    // The completion popup while it shows, for tests.
    [[nodiscard]] QListWidget* CompletionList() const;
    [[nodiscard]] bool CompletionVisible() const;
    void AcceptCompletion();
    void CloseCompletion();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Note(const QString& text);
    void GoTo(const TLspPlace& place, bool remember);
    void ShowCompletion(std::vector<TLspCompletionItem> items, int prefixStart);
    void Refilter();
    [[nodiscard]] QListWidget& Popup();
    void TypedCharacter(const std::string& text);
    void PlacePopup(QWidget* popup);
    [[nodiscard]] std::string CurrentLanguage() const;

    TQuillet& window_;
    TSynEdit& edit_;
    std::unique_ptr<TLspDocumentLink> link_;
    std::vector<TLspPlace> history_;
    QuilletHostWidget* host_ = nullptr;
    QPointer<QListWidget> popup_;
    std::vector<TLspCompletionItem> items_;
    bool itemsIncomplete_ = true;
    int prefixStart_ = 0;
    int prefixLine_ = 0;
    std::string linkLanguage_; // the language the link was made for
    std::string namedPath_;    // the document's name, also when no server serves it
};

} // namespace quillet
