// One document's tie to its language server: "didOpen", the incremental "didChange" stream
// (scheduled off the keystroke path), "didClose", the server's diagnostics shown in their markup
// layer, and the requests the user makes (completion, definition, hover, symbols). Nothing the
// server sends moves the caret or changes the text; only answers the user asked for are used.
#pragma once

#include "app/lsp_session.h"
#include "editor/SynEditMarkupDiagnostics.h"
#include "lsp/LspTextSync.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quillet {

class TSynEdit;
class TSynGutterDiagnostics;

// A place in a file: 1-based line and byte column.
struct TLspPlace {
    std::string path;
    int line = 1;
    int byteX = 1;
};

struct TLspCompletionItem {
    std::string label;
    std::string insertText; // plain text; a snippet's placeholders are already text
    int caretOffset = -1;   // bytes into insertText where the caret goes (first stop); -1: end
    std::string filterText;
    std::string sortText; // the server's order; the label when it gives none
    std::string detail;
};

struct TLspSymbol {
    std::string name;
    std::string kind;
    int line = 1;  // 1-based
    int byteX = 1; // 1-based
    int depth = 0; // nesting under its container
};

// A snippet as plain text: placeholders become their default text, choices their first choice,
// variables their default or nothing; caretOffset gets the byte offset of the first stop (-1:
// none).
[[nodiscard]] std::string SnippetToText(std::string_view snippet, int& caretOffset);

class TLspDocumentLink final : public QObject, private TLspDocumentClient {
    Q_OBJECT
public:
    // note shows a short message in the status bar.
    TLspDocumentLink(TSynEdit& edit, std::string path, std::string language,
                     std::function<void(const QString&)> note);
    ~TLspDocumentLink() override;

    [[nodiscard]] bool Attached() const { return session_ != nullptr; }
    [[nodiscard]] bool Opened() const { return opened_; }
    // The didOpen is being built on a worker from a copy of the text.
    [[nodiscard]] bool Opening() const { return opening_ != 0; }
    // Run on the worker before it builds a didOpen (tests hold it there to edit meanwhile).
    static inline std::function<void()> OpeningGateForTests;
    [[nodiscard]] const std::string& Path() const { return path_; }
    [[nodiscard]] TSynEditMarkupDiagnostics& Markup() const { return *markup_; }
    [[nodiscard]] TSynGutterDiagnostics& GutterPart() const { return *gutterPart_; }
    // Colours of the severities that read well on the text's background.
    void ApplyColors();
    [[nodiscard]] TLspServerSession* Session() const { return session_; }
    // Sends the changes made since the last send at once.
    void Flush();

    // F8 / Shift+F8: the caret goes to the next or previous diagnostic; false when none.
    bool GoToDiagnostic(bool forward);
    // The message of the diagnostic at a byte position, or empty.
    [[nodiscard]] std::string MessageAt(int byteX, int lineNo) const;

    // Requests at a byte position; the handler runs only with an answer that still fits the
    // text (a later request of the same kind replaces an earlier one).
    void RequestDefinition(int byteX, int lineNo, std::function<void(const TLspPlace&)> handler);
    void RequestHover(int byteX, int lineNo, std::function<void(const std::string&)> handler);
    // Completion at the caret; `prefixStart` is where the word being typed begins (byte column).
    void RequestCompletion(
        std::function<void(std::vector<TLspCompletionItem>, int prefixStart)> handler);
    void RequestSymbols(std::function<void(std::vector<TLspSymbol>)> handler);
    [[nodiscard]] bool IsTriggerCharacter(const std::string& typed) const;
    // A place in the server's units converted to ours, for this document's current text.
    [[nodiscard]] TLspPlace PlaceOf(const lsp::TJson& position) const;

    // A line store edit number: answers for an older text are dropped.
    [[nodiscard]] int Version() const { return version_; }
    // How many sets of diagnostics were shown (those a later one replaced at once never are).
    [[nodiscard]] int DiagnosticsShown() const { return diagnosticsShown_; }

private:
    // -- TLspDocumentClient
    [[nodiscard]] const std::string& DocumentUri() const override { return uri_; }
    void ServerReady() override;
    void ServerLost() override;
    void Diagnostics(const lsp::TJson& diagnostics) override;
    void Note(const std::string& text) override;

    [[nodiscard]] lsp::TJson PositionParams(int byteX, int lineNo);
    void ShowCaretDiagnostic();
    void Cancel(std::int64_t& id);
    void OpeningBuilt(int generation, const QByteArray& framed);

    TSynEdit& edit_;
    std::string path_;
    std::string language_;
    std::string uri_;
    std::function<void(const QString&)> note_;
    TLspServerSession* session_ = nullptr;
    std::unique_ptr<lsp::TLspTextSync> sync_;
    TSynEditMarkupDiagnostics* markup_ = nullptr; // owned by the control's markup manager
    TSynGutterDiagnostics* gutterPart_ = nullptr; // owned by the gutter, shared by later links
    QTimer flushTimer_;
    bool opened_ = false;
    // The didOpen being built (its generation; 0: none). A lost server or a new handshake makes
    // a build in flight stale.
    int opening_ = 0;
    int openingGeneration_ = 0;
    // What the worker reaches the link through: cleared under its lock when the link goes.
    struct TOpeningOwner {
        std::mutex mutex;
        TLspDocumentLink* link = nullptr;
    };
    std::shared_ptr<TOpeningOwner> openingOwner_;
    int version_ = 0;
    int diagnosticsShown_ = 0;
    int editCount_ = 0; // edits since the link began, for dropping late answers
    std::int64_t completionId_ = -1, hoverId_ = -1, definitionId_ = -1, symbolsId_ = -1;
    std::string shownMessage_;
    TColor colorsFor_ = clNone; // the text background the severity colours were chosen for
};

} // namespace quillet
