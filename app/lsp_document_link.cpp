// A document's conversation with its language server.
#include "app/lsp_document_link.h"

#include "app/color_schemes.h"
#include "editor/SynEdit.h"
#include "editor/SynGutterDiagnostics.h"
#include "text/SynEditTextBase.h"

#include <QFileInfo>
#include <QPalette>
#include <QThreadPool>

#include <algorithm>
#include <filesystem>

namespace quillet {

namespace {

// Gives the normalised absolute form of a path, so that it can later be compared as plain text
// with the path taken from a server's URI: "/a/b/../c.cpp" becomes "/a/c.cpp". The clean-up works
// on the text alone and does not resolve symbolic links. When the absolute path cannot be formed,
// the input comes back unchanged.
std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

// The index is the protocol's symbol kind number, which starts at 1, so slot 0 is an empty filler
// and the order of the entries must not change: kind 12 gives "function". A number outside the
// table gives an empty string, not null.
const char* SymbolKindName(std::int64_t kind) {
    static const char* names[] = {
        "",         "file",     "module",        "namespace",   "package",     "class",
        "method",   "property", "field",         "constructor", "enum",        "interface",
        "function", "variable", "constant",      "string",      "number",      "boolean",
        "array",    "object",   "key",           "null",        "enum member", "struct",
        "event",    "operator", "type parameter"};
    return kind >= 0 && kind < std::int64_t(std::size(names)) ? names[kind] : "";
}

} // namespace

// A snippet as plain text: placeholders become their default text, choices their first
// choice, variables their default or nothing; the caret offset is where the first stop was.
std::string SnippetToText(std::string_view snippet, int& caretOffset) {
    // One pass over the snippet, with `i` left on the last character consumed because the loop
    // adds one itself. For example "foo(${1:a}, $2)$0" gives "foo(a, )" with the caret at 4, where
    // stop 1 began. Offsets count bytes of the output, not of the snippet.
    std::string out;
    caretOffset = -1;
    // Starts above any realistic stop number, so that the first numbered stop found is taken.
    int firstStop = 1 << 30;
    int finalOffset = -1;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // The lowest number wins, wherever it stands in the text: in "$2 $1" the caret first goes to 0
    // and then moves to 1. The strict comparison keeps the first place of a repeated number. Stop
    // 0 is the final position and is kept apart, as it counts only when there is no other stop.
    const auto stop = [&](int number) {
        if (number == 0) {
            if (finalOffset < 0) finalOffset = int(out.size());
        } else if (number < firstStop) {
            firstStop = number;
            caretOffset = int(out.size());
        }
    };
    std::vector<char> closers; // '}' of placeholders we are inside
    for (std::size_t i = 0; i < snippet.size(); ++i) {
        const char c = snippet[i];
        // Tested before anything else, so an escaped '$' or '}' is never read as syntax. A
        // backslash before any other character stays in the text.
        if (c == '\\' && i + 1 < snippet.size() &&
            (snippet[i + 1] == '$' || snippet[i + 1] == '}' || snippet[i + 1] == '\\')) {
            out += snippet[++i];
            continue;
        }
        // Ends the innermost default text that is open. With none open, a '}' is ordinary text, as
        // in "{ $1 }".
        if (c == '}' && !closers.empty()) {
            closers.pop_back();
            continue;
        }
        if (c != '$' || i + 1 >= snippet.size()) {
            out += c;
            continue;
        }
        const char n = snippet[i + 1];
        if (isDigit(n)) {
            std::size_t j = i + 1;
            int number = 0;
            while (j < snippet.size() && isDigit(snippet[j]))
                number = number * 10 + (snippet[j++] - '0');
            stop(number);
            i = j - 1;
            continue;
        }
        if (n == '{') {
            std::size_t j = i + 2;
            if (j < snippet.size() && isDigit(snippet[j])) {
                int number = 0;
                while (j < snippet.size() && isDigit(snippet[j]))
                    number = number * 10 + (snippet[j++] - '0');
                stop(number);
                if (j < snippet.size() && snippet[j] == '|') {
                    // A choice: its first entry.
                    const std::size_t end = snippet.find("|}", j + 1);
                    // "${1|one,two|}" gives "one". Without the closing "|}" the rest of the
                    // snippet is taken as the list of choices.
                    const std::string_view choices = snippet.substr(
                        j + 1, (end == std::string_view::npos ? snippet.size() : end) - j - 1);
                    out.append(choices.substr(0, choices.find(',')));
                    // Lands on the '}' of "|}", which the loop then steps over; for an unclosed
                    // choice it goes past the end and the loop stops.
                    i = end == std::string_view::npos ? snippet.size() : end + 1;
                    continue;
                }
                if (j < snippet.size() && snippet[j] == ':') {
                    // Only the opening part is consumed here. The default text goes through the
                    // main loop like any other text, so placeholders nested in it work too, and
                    // the entry in `closers` makes its '}' disappear.
                    closers.push_back('}');
                    i = j;
                    continue;
                }
                // "${1}" is consumed whole. If something else follows the number, the index steps
                // back so that the loop reads that character as text.
                i = j < snippet.size() && snippet[j] == '}' ? j : j - 1;
                continue;
            }
            // ${VAR} or ${VAR:default}: the default stays.
            while (j < snippet.size() &&
                   (std::isalnum(static_cast<unsigned char>(snippet[j])) || snippet[j] == '_'))
                ++j;
            if (j < snippet.size() && snippet[j] == ':') {
                closers.push_back('}');
                i = j;
            } else {
                i = j < snippet.size() && snippet[j] == '}' ? j : j - 1;
            }
            continue;
        }
        if (std::isalpha(static_cast<unsigned char>(n)) || n == '_') {
            std::size_t j = i + 1;
            while (j < snippet.size() &&
                   (std::isalnum(static_cast<unsigned char>(snippet[j])) || snippet[j] == '_'))
                ++j;
            i = j - 1; // a variable we do not know: nothing
            continue;
        }
        // A '$' that starts neither a stop nor a variable is kept, as in "$(".
        out += c;
    }
    // Without a numbered stop the caret goes to "$0"; without that one either, the offset stays
    // -1, meaning that the snippet names no caret position.
    if (caretOffset < 0) caretOffset = finalOffset;
    return out;
}

TLspDocumentLink::TLspDocumentLink(TSynEdit& edit, std::string path, std::string language,
                                   std::function<void(const QString&)> note)
    : edit_(edit), path_(AbsolutePath(path)), language_(std::move(language)),
      uri_(lsp::FileUri(path_)), note_(std::move(note)) {
    // The markup manager takes over ownership, so the plain pointer is fetched before the move. It
    // is used until the destructor removes the markup.
    auto markup = std::make_unique<TSynEditMarkupDiagnostics>();
    markup_ = markup.get();
    edit_.MarkupManager().AddMarkUp(std::move(markup));
    // A diagnostics part already in the gutter is reused. This fits the destructor, which hides
    // the part and leaves it in place.
    gutterPart_ = edit_.Gutter().PartOf<TSynGutterDiagnostics>();
    if (!gutterPart_)
        gutterPart_ = static_cast<TSynGutterDiagnostics*>(
            &edit_.Gutter().AddPart(std::make_unique<TSynGutterDiagnostics>()));
    // The gutter keeps no findings of its own but asks the markup for each line. The function
    // holds the markup's pointer, so it has to be dropped before the markup goes.
    gutterPart_->SetSeverityOfLine(
        [markup = markup_](int lineNo) { return markup->WorstSeverityOnLine(lineNo); });
    gutterPart_->SetVisible(true);
    ApplyColors();
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(40);
    connect(&flushTimer_, &QTimer::timeout, this, [this] { Flush(); });
    // UTF-16 is a starting value; ServerReady replaces it with the encoding agreed with the
    // server.
    sync_ = std::make_unique<lsp::TLspTextSync>(edit_.TextView(), lsp::TLspEncoding::Utf16);
    // The count rises for edits made before the document is open as well, since answers are
    // compared with it to see whether the text has changed. The timer is not restarted while it
    // runs, so the 40 ms count from the first unsent edit: steady typing is sent in batches
    // instead of being held back until a pause.
    sync_->OnPending = [this] {
        ++editCount_;
        if (opened_ && !flushTimer_.isActive()) flushTimer_.start();
    };
    edit_.StatusChangeHandlers().Add(this, {scCaretX, scCaretY},
                                     [this](TSynStatusChanges) { ShowCaretDiagnostic(); });
    std::string message;
    session_ = TLspServerPool::Instance().Attach(this, language_, path_, message);
    // A server already running answered ServerReady inside Attach, before session_ was set.
    if (session_ && session_->Ready() && !opened_) ServerReady();
    if (!message.empty() && note_) note_(QString::fromStdString(message));
}

// Takes things down in dependency order: the worker's way back first, then the editor's callback,
// the server session, and last the gutter function and the markup it reads.
TLspDocumentLink::~TLspDocumentLink() {
    // The worker checks the pointer and posts its call under this same mutex. It therefore either
    // finds null and gives up, or has posted already, and Qt discards calls queued for an object
    // that is destroyed.
    if (openingOwner_) {
        const std::lock_guard lock(openingOwner_->mutex);
        openingOwner_->link = nullptr;
    }
    edit_.StatusChangeHandlers().Remove(this);
    if (session_) {
        if (opened_ && session_->Ready()) {
            // Sends the last edits while the document is still open for the server; a didChange
            // after didClose would break the protocol.
            Flush();
            session_->Client().Notify(
                "textDocument/didClose",
                lsp::TJson::Object().Set("textDocument", lsp::TJson::Object().Set("uri", uri_)));
        }
        // The answer handlers capture `this`, and cancelling needs the session, so it is done
        // before Detach.
        for (std::int64_t* id : {&completionId_, &hoverId_, &definitionId_, &symbolsId_})
            Cancel(*id);
        TLspServerPool::Instance().Detach(this, session_);
    }
    sync_.reset();
    // Must come before RemoveMarkUp, because the function reads from the markup.
    gutterPart_->SetSeverityOfLine(nullptr);
    gutterPart_->SetVisible(false);
    edit_.MarkupManager().RemoveMarkUp(markup_);
}

void TLspDocumentLink::ApplyColors() {
    // Remembered so that Diagnostics can tell when the editor's background has changed and the
    // colours must be chosen again.
    colorsFor_ = edit_.Color();
    // Deeper colours on a light background, lighter ones on a dark one; both keep the wavy
    // line visible against the text's background.
    const TColor background = edit_.Color();
    // A system colour or clNone does not state its own brightness, so the application palette
    // decides for those. Other backgrounds count as dark below a luminance of 0.3.
    const bool dark = IsSystemColor(background) || background == clNone
                          ? PaletteIsDark(QPalette())
                          : RelativeLuminance(background) < 0.3;
    // Both tables are ordered by the protocol's severity, from 1 (error) to 4 (hint), so entry `i`
    // belongs to severity `i + 1`.
    const TColor light[4] = {TColor(0x1010E0), TColor(0x0090D0), TColor(0xE07020),
                             TColor(0x808080)};
    const TColor onDark[4] = {TColor(0x5A5AFF), TColor(0x30C8FF), TColor(0xFFB060),
                              TColor(0xA0A0A0)};
    for (int i = 0; i < 4; ++i) {
        const TColor c = dark ? onDark[i] : light[i];
        markup_->SetSeverityColor(TSynDiagnosticSeverity(i + 1), c);
        gutterPart_->SetSeverityColor(i + 1, c);
    }
}

// Takes the id by reference and leaves it at -1, which stands for no request under way. Calling it
// again, or without a session, just sets -1.
void TLspDocumentLink::Cancel(std::int64_t& id) {
    if (id >= 0 && session_) session_->Client().Cancel(id);
    id = -1;
}

// Starts the document afresh with a server: the version goes back to 1 and the whole text is sent
// again. The sending ends in OpeningBuilt, after a worker has prepared the message.
void TLspDocumentLink::ServerReady() {
    // Still null when the pool calls this from inside Attach; the constructor then calls it again
    // once the session is stored.
    if (!session_) return;
    lsp::TLspClient& client = session_->Client();
    sync_->SetEncoding(client.Encoding());
    // Holds back Flush and the requests until the didOpen has gone out, as the server does not
    // know the document before that.
    opened_ = false;
    version_ = 1;
    // Each handshake gets a new number. If the server restarts while a worker is still building,
    // the older message arrives with an outdated number and is dropped.
    const int generation = ++openingGeneration_;
    opening_ = generation;
    // A plain copy of the lines is all this thread does: the text the server is sent (bytes
    // that are not UTF-8 replaced) and its JSON are built on a worker, so typing right after a
    // huge file opens never waits for them. Edits made meanwhile are pending in the sync and go
    // as didChange once the didOpen is out.
    auto copy = std::make_shared<std::string>(sync_->OpeningCopy());
    // Shared with the workers, so the mutex and the pointer outlive the link when it is destroyed
    // during a build.
    if (!openingOwner_) {
        openingOwner_ = std::make_shared<TOpeningOwner>();
        openingOwner_->link = this;
    }
    // Everything that reads this object or the session is gathered here, on the calling thread.
    // The worker adds just the text and touches no member of the link.
    lsp::TJson document = lsp::TJson::Object()
                              .Set("uri", uri_)
                              .Set("languageId", session_->Config().LanguageId(language_))
                              .Set("version", version_);
    QThreadPool::globalInstance()->start(
        [owner = openingOwner_, generation, copy, document = std::move(document)]() mutable {
            if (OpeningGateForTests) OpeningGateForTests();
            document.Set("text", lsp::DocumentTextOfCopy(std::move(*copy)));
            copy.reset();
            const std::string framed = lsp::FrameMessage(
                lsp::TJson::Object()
                    .Set("jsonrpc", "2.0")
                    .Set("method", "textDocument/didOpen")
                    .Set("params", lsp::TJson::Object().Set("textDocument", std::move(document)))
                    .Write());
            const QByteArray bytes(framed.data(), qsizetype(framed.size()));
            // Held over both the check and the posting; otherwise the link could be destroyed
            // between the two. The queued call makes OpeningBuilt run in the link's own thread.
            const std::lock_guard lock(owner->mutex);
            TLspDocumentLink* link = owner->link;
            if (!link) return;
            QMetaObject::invokeMethod(
                link, [link, generation, bytes] { link->OpeningBuilt(generation, bytes); },
                Qt::QueuedConnection);
        });
}

// The order is fixed: first the didOpen, then `opened_`, then the edits made while the worker was
// building. Flush does nothing until `opened_` is set, so those edits cannot overtake the opening
// text.
void TLspDocumentLink::OpeningBuilt(int generation, const QByteArray& framed) {
    if (generation != opening_) return; // the server went or shook hands again since
    opening_ = 0;
    if (!session_ || !session_->Ready()) return;
    session_->SendFramed(framed);
    opened_ = true;
    if (sync_->HasPending()) Flush();
}

// The ids are only forgotten, not cancelled, as there is no server left to tell. Setting
// `opening_` to 0 makes a didOpen still being built fail the generation check, since generations
// are counted up before use.
void TLspDocumentLink::ServerLost() {
    opened_ = false;
    opening_ = 0;
    completionId_ = hoverId_ = definitionId_ = symbolsId_ = -1;
    markup_->SetDiagnostics({});
}

void TLspDocumentLink::Note(const std::string& text) {
    if (note_) note_(QString::fromStdString(text));
}

// Sends the collected edits as one didChange. While the document is not open the edits are left in
// the sync, so nothing is lost by calling this too early.
void TLspDocumentLink::Flush() {
    flushTimer_.stop();
    if (!opened_ || !session_ || !session_->Ready() || !sync_->HasPending()) return;
    const std::vector<lsp::TLspContentChange> changes = sync_->TakePending();
    // The server applies the changes one after another, each to the result of the one before, so
    // their order must be kept.
    lsp::TJson list = lsp::TJson::Array();
    for (const lsp::TLspContentChange& c : changes)
        list.Push(lsp::ToJson(c));
    // Rises once per message, not per change: the didOpen carries version 1 and the first
    // didChange version 2.
    ++version_;
    session_->Client().Notify(
        "textDocument/didChange",
        lsp::TJson::Object()
            .Set("textDocument", lsp::TJson::Object().Set("uri", uri_).Set("version", version_))
            .Set("contentChanges", list));
}

TLspPlace TLspDocumentLink::PlaceOf(const lsp::TJson& position) const {
    lsp::TLspPosition p;
    if (!lsp::PositionFromJson(position, p)) return {path_, 1, 1};
    const int count = edit_.TextView().Count();
    if (p.line >= count) {
        const int last = std::max(count, 1);
        return {path_, last, int(edit_.TextView().LineBytes(last - 1).size()) + 1};
    }
    return {path_, p.line + 1, sync_->ToBytes(p) + 1};
}

// The list replaces all earlier findings, so an empty one clears the marks. An entry without a
// readable range is skipped and the others are still shown.
void TLspDocumentLink::Diagnostics(const lsp::TJson& diagnostics) {
    ++diagnosticsShown_;
    std::vector<TSynDiagnosticMark> marks;
    for (const lsp::TJson& d : diagnostics.Items()) {
        lsp::TLspRange range;
        if (!lsp::RangeFromJson(d["range"], range)) continue;
        const TLspPlace start = PlaceOf(d["range"]["start"]);
        const TLspPlace end = PlaceOf(d["range"]["end"]);
        TSynDiagnosticMark m;
        m.startLine = start.line;
        m.startByte = start.byteX;
        m.endLine = end.line;
        m.endByte = end.byteX;
        // A finding without a severity counts as an error (1), and values outside the range are
        // pulled in, so 9 becomes 4.
        const std::int64_t severity = d["severity"].AsInt(1);
        m.severity = TSynDiagnosticSeverity(std::clamp<std::int64_t>(severity, 1, 4));
        m.message = d["message"].AsString();
        if (d["source"].IsString() && !d["source"].AsString().empty())
            m.message = d["source"].AsString() + ": " + m.message;
        marks.push_back(std::move(m));
    }
    // A colour scheme chosen since shows with the next findings.
    if (edit_.Color() != colorsFor_) ApplyColors();
    markup_->SetDiagnostics(std::move(marks));
    // Forgets the last note so that the finding under the caret is reported anew, even if its text
    // is the same as before.
    shownMessage_.clear();
    ShowCaretDiagnostic();
}

std::string TLspDocumentLink::MessageAt(int byteX, int lineNo) const {
    const TSynDiagnosticMark* m = markup_->MarkAt(byteX, lineNo);
    return m ? m->message : std::string();
}

// Runs at each caret move but reports a message only when it differs from the last one. Moving
// within one mark stays quiet; leaving it stores an empty message without a note, so coming back
// reports it again.
void TLspDocumentLink::ShowCaretDiagnostic() {
    const TPoint caret = edit_.LogicalCaretXY();
    const std::string message = MessageAt(caret.x, caret.y);
    if (message == shownMessage_) return;
    shownMessage_ = message;
    if (!message.empty() && note_) note_(QString::fromStdString(message));
}

bool TLspDocumentLink::GoToDiagnostic(bool forward) {
    const TPoint caret = edit_.LogicalCaretXY();
    const int index = markup_->NextMark(caret.x, caret.y, forward);
    if (index < 0) return false;
    const TSynDiagnosticMark& m = markup_->Diagnostics()[std::size_t(index)];
    // The marks may be older than the text, so line and column are limited to what exists now. The
    // column may be one past the last byte, the caret's place at the end of a line.
    const int line = std::clamp(m.startLine, 1, std::max(1, edit_.TextView().Count()));
    const int length = int(edit_.TextView().LineBytes(line - 1).size());
    edit_.SetLogicalCaretXY({std::clamp(m.startByte, 1, length + 1), line});
    // Makes the message appear even when the mark reached has the same text as the one left.
    shownMessage_.clear();
    ShowCaretDiagnostic();
    return true;
}

// Used as an argument of Request, so the flush is done before the request itself is sent. It also
// has to precede the conversion, which takes the 1-based line and byte column to the server's
// 0-based position.
lsp::TJson TLspDocumentLink::PositionParams(int byteX, int lineNo) {
    Flush(); // the server must see the text the position is in
    return lsp::TJson::Object()
        .Set("textDocument", lsp::TJson::Object().Set("uri", uri_))
        .Set("position", lsp::ToJson(sync_->ToServer(lineNo - 1, byteX - 1)));
}

// The handler is called just for a usable answer. An error or an empty result goes to the note
// instead, and an answer to an older text is dropped silently.
void TLspDocumentLink::RequestDefinition(int byteX, int lineNo,
                                         std::function<void(const TLspPlace&)> handler) {
    if (!opened_ || !session_ || !session_->Ready()) return;
    // One request of this kind is kept at a time, so an earlier, slower answer cannot move the
    // user after a newer request.
    Cancel(definitionId_);
    const int edits = editCount_;
    definitionId_ = session_->Client().Request(
        "textDocument/definition", PositionParams(byteX, lineNo),
        [this, edits, handler = std::move(handler)](const lsp::TLspResponse& r) {
            definitionId_ = -1;
            if (!r.ok) {
                if (note_ && !r.errorMessage.empty())
                    note_(QString::fromStdString("Go to definition: " + r.errorMessage));
                return;
            }
            if (edits != editCount_) return; // the text changed since: the answer may not fit
            const lsp::TJson& result = r.result;
            // The protocol allows a single location, a list of locations or a list of links, which
            // name their fields differently. From a list the first entry is used.
            const lsp::TJson& first = result.IsArray() ? result[0] : result;
            const std::string& uri =
                first.Has("targetUri") ? first["targetUri"].AsString() : first["uri"].AsString();
            // For a link, the selection range is the name itself, while its full target range may
            // begin earlier, for instance at a comment.
            const lsp::TJson& range =
                first.Has("targetSelectionRange") ? first["targetSelectionRange"] : first["range"];
            const std::string path = lsp::PathOfUri(uri);
            if (path.empty()) {
                if (note_) note_("No definition found");
                return;
            }
            TLspPlace place;
            if (path == path_) {
                place = PlaceOf(range["start"]);
            } else {
                // Another file: its units are converted once it is open; keep them raw here.
                place.path = path;
                place.line = int(range["start"]["line"].AsInt(0)) + 1;
                // The negative sign marks a column still in the server's units: character 7 is
                // stored as -8, and `-byteX - 1` gives 7 back. The extra one keeps character 0
                // distinct from a real byte column, as it becomes -1.
                place.byteX = -int(range["start"]["character"].AsInt(0)) - 1;
            }
            handler(place);
        });
}

void TLspDocumentLink::RequestHover(int byteX, int lineNo,
                                    std::function<void(const std::string&)> handler) {
    if (!opened_ || !session_ || !session_->Ready() || !session_->Client().Offers("hoverProvider"))
        return;
    Cancel(hoverId_);
    const int edits = editCount_;
    hoverId_ = session_->Client().Request(
        "textDocument/hover", PositionParams(byteX, lineNo),
        [this, edits, handler = std::move(handler)](const lsp::TLspResponse& r) {
            hoverId_ = -1;
            if (!r.ok || edits != editCount_) return;
            // Contents may be a string, an object with a "value", or a list of either; the
            // non-empty parts are joined with line breaks. When no text results, the handler is
            // not called.
            const lsp::TJson& contents = r.result["contents"];
            std::string text;
            const auto add = [&](const lsp::TJson& part) {
                const std::string& s = part.IsString() ? part.AsString() : part["value"].AsString();
                if (s.empty()) return;
                if (!text.empty()) text += "\n";
                text += s;
            };
            if (contents.IsArray())
                for (const lsp::TJson& part : contents.Items())
                    add(part);
            else
                add(contents);
            if (!text.empty()) handler(text);
        },
        5000);
}

bool TLspDocumentLink::IsTriggerCharacter(const std::string& typed) const {
    if (!session_ || !session_->Ready() || typed.empty()) return false;
    // A trigger of several characters ("->", "::") counts when the text before the caret ends
    // with all of it, not on its last character alone.
    const TPoint caret = edit_.LogicalCaretXY();
    const std::string_view line = caret.y >= 1 && caret.y <= edit_.TextView().Count()
                                      ? edit_.TextView().LineBytes(caret.y - 1)
                                      : std::string_view();
    // The caret column counts from 1, so `caret.x - 1` bytes stand before it: in "p->" with the
    // caret at 4 these are all three, and "->" matches. The limit covers a caret placed beyond the
    // end of the line.
    const std::string_view before =
        line.substr(0, std::min(line.size(), std::size_t(std::max(caret.x - 1, 0))));
    for (const std::string& t : session_->Client().CompletionTriggers())
        if (!t.empty() && before.ends_with(t)) return true;
    return false;
}

void TLspDocumentLink::RequestCompletion(
    std::function<void(std::vector<TLspCompletionItem>, int prefixStart)> handler) {
    if (!opened_ || !session_ || !session_->Ready() ||
        !session_->Client().Offers("completionProvider"))
        return;
    // Unlike the other requests, this one does not compare edit counts: typing on in the same word
    // is expected, and the answer still serves the longer prefix.
    Cancel(completionId_);
    const TPoint caret = edit_.LogicalCaretXY();
    const std::string_view line = edit_.TextView().LineBytes(caret.y - 1);
    // Walks back to the start of the word, counted from 1. For "x.len" with the caret at 6 it
    // stops at 3, leaving "x." as the text before the word. Bytes from 0x80 up count as word
    // characters, so a UTF-8 character is not cut in half.
    int start = std::min(caret.x, int(line.size()) + 1);
    const auto word = [](unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; };
    while (start > 1 && word(static_cast<unsigned char>(line[std::size_t(start - 2)])))
        --start;
    const std::string prefixBefore(line.substr(0, std::size_t(start - 1)));
    const int requestLine = caret.y;
    completionId_ = session_->Client().Request(
        "textDocument/completion", PositionParams(caret.x, caret.y),
        [this, start, prefixBefore, requestLine,
         handler = std::move(handler)](const lsp::TLspResponse& r) {
            completionId_ = -1;
            if (!r.ok) return;
            // Late answers fit only while the caret is still in the same word on the same line
            // and the text before that word is unchanged; otherwise they are for an older text.
            const TPoint now = edit_.LogicalCaretXY();
            if (now.y != requestLine || now.x < start) return;
            const std::string_view line = edit_.TextView().LineBytes(now.y - 1);
            if (line.substr(0, std::size_t(start - 1)) != prefixBefore) return;
            // The answer is either a plain list or an object holding the list under "items".
            const lsp::TJson& items = r.result.IsArray() ? r.result : r.result["items"];
            std::vector<TLspCompletionItem> out;
            for (const lsp::TJson& item : items.Items()) {
                TLspCompletionItem c;
                c.label = item["label"].AsString();
                // The text comes from the edit, then from the insert text, then from the label.
                // The edit's own range is not used; the handler gets `start` as the beginning of
                // what is to be replaced.
                std::string text = item["textEdit"]["newText"].IsString()
                                       ? item["textEdit"]["newText"].AsString()
                                   : item["insertText"].IsString() ? item["insertText"].AsString()
                                                                   : c.label;
                // Format 2 is the protocol's snippet format; a missing value means 1, plain text,
                // which is taken as it stands.
                if (item["insertTextFormat"].AsInt(1) == 2) {
                    text = SnippetToText(text, c.caretOffset);
                }
                c.insertText = text;
                c.filterText =
                    item["filterText"].IsString() ? item["filterText"].AsString() : c.label;
                // Servers pad labels ("•strlen", " strlen"): the filter compares trimmed words.
                while (!c.filterText.empty() &&
                       (c.filterText.front() == ' ' ||
                        static_cast<unsigned char>(c.filterText.front()) >= 0x80))
                    c.filterText.erase(0, 1);
                c.detail = item["detail"].AsString();
                c.sortText = item["sortText"].IsString() ? item["sortText"].AsString() : c.label;
                if (!c.insertText.empty()) out.push_back(std::move(c));
            }
            // Entries with equal sort texts stay in the server's order, which a plain sort would
            // not promise.
            std::stable_sort(out.begin(), out.end(),
                             [](const auto& a, const auto& b) { return a.sortText < b.sortText; });
            handler(std::move(out), start);
        },
        5000);
}

void TLspDocumentLink::RequestSymbols(std::function<void(std::vector<TLspSymbol>)> handler) {
    if (!opened_ || !session_ || !session_->Ready() ||
        !session_->Client().Offers("documentSymbolProvider"))
        return;
    Cancel(symbolsId_);
    // No position is sent here, so PositionParams does not do the flush and it has to be called
    // directly.
    Flush();
    const int edits = editCount_;
    symbolsId_ = session_->Client().Request(
        "textDocument/documentSymbol",
        lsp::TJson::Object().Set("textDocument", lsp::TJson::Object().Set("uri", uri_)),
        [this, edits, handler = std::move(handler)](const lsp::TLspResponse& r) {
            symbolsId_ = -1;
            if (!r.ok || edits != editCount_) return;
            std::vector<TLspSymbol> out;
            // Lists each symbol before its children, with `depth` showing the nesting, so the flat
            // result can be shown as a tree. It handles both answer forms: nested symbols with a
            // selection range, and flat ones whose range is inside "location".
            std::function<void(const lsp::TJson&, int)> walk = [&](const lsp::TJson& list,
                                                                   int depth) {
                for (const lsp::TJson& s : list.Items()) {
                    const lsp::TJson& range =
                        s.Has("selectionRange") ? s["selectionRange"] : s["location"]["range"];
                    const TLspPlace place = PlaceOf(range["start"]);
                    out.push_back({s["name"].AsString(), SymbolKindName(s["kind"].AsInt(0)),
                                   place.line, place.byteX, depth});
                    // Limits the recursion on whatever nesting the server sends: symbols down to
                    // depth 16 are listed, deeper ones are left out.
                    if (depth < 16) walk(s["children"], depth + 1);
                }
            };
            walk(r.result, 0);
            handler(std::move(out));
        });
}

} // namespace quillet
