// The window's language-server commands, popup and hover.
#include "app/lsp_window_tools.h"

#include "app/editor_unit.h"
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterLanguages.h"
#include "lsp/LspPositions.h"
#include "platform/qt/hostwidget.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace quillet {

namespace {

// Turns the user's actions in one editor into requests to the document's language-server link, and
// shows the answers as a completion list, a caret move, a menu or a tool tip. Typed characters
// arrive through a command hook and caret moves through a status handler; both work on the items
// that ShowCompletion stored. Jumps go through GoTo, and their origins are kept in history_, which
// moves along when a jump ends in another tab. link_ is null while no server serves the document,
// so whatever sends a request checks it first.
bool IsWordByte(unsigned char c) {
    return std::isalnum(c) || c == '_' || c >= 0x80;
}

// An empty prefix matches every text, so right after a trigger character the whole list shows. The
// casts matter: std::tolower is undefined for the negative values a plain char can hold.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// Registering and unregistering must use the same key, or the hook would outlive the object it
// captures.
const char* const kHookKey = "lsp-completion";

} // namespace

TLspWindowTools::TLspWindowTools(TQuillet& window, TSynEdit& edit, QuilletHostWidget* host)
    : window_(window), edit_(edit), host_(host) {

    // Both widgets are watched because eventFilter takes focus loss from the host itself but tool
    // tips from its viewport.
    if (host_) {
        host_->installEventFilter(this);
        host_->viewport()->installEventFilter(this);
    }
    // Acts only on the pass after the command, when the character is in the text and the caret
    // stands behind it; a completion request needs both.
    edit_.RegisterCommandHook(kHookKey,
                              [this](TCustomSynEdit&, bool after, bool&, TSynEditorCommand& command,
                                     std::string& aChar, void*, void*) {
                                  if (after && command == ecChar) TypedCharacter(aChar);
                              });
    // Typing moves the caret too, so this one handler narrows an open list and also closes it when
    // the caret leaves the word.
    edit_.StatusChangeHandlers().Add(this, {scCaretX, scCaretY}, [this](TSynStatusChanges) {
        if (CompletionVisible()) Refilter();
    });
    if (window_.editExt) {
        // The extension box picks another language: the link follows once the window has
        // settled (a load names the file right after choosing its language, in the same turn).
        connect(window_.editExt, &QLineEdit::textChanged, this, [this] {
            QTimer::singleShot(0, this, [this] {
                // The box shows the current document's language, not another tab's.
                if (&window_.SynEdit() != &edit_) return;
                // The text may change without changing the language, and then the link stays.
                // DocumentNamed receives namedPath_ itself by reference, so it must not clear that
                // field before reading its argument.
                if (!namedPath_.empty() && CurrentLanguage() != linkLanguage_)
                    DocumentNamed(namedPath_);
            });
        });
    }
    edit_.OnClickLink = [this](TCustomSynEdit&, TMouseButton, TShiftState, int x, int y) {
        const TPoint at = edit_.PointToTextPosition(x, y);
        GoToDefinitionAt(at.x, at.y);
    };
}

// The editor must still be alive here, since the handlers removed below capture this object. The
// popup belongs to the window and would otherwise stay until that closes; if the window has
// deleted it already, the QPointer is null and the delete does nothing.
TLspWindowTools::~TLspWindowTools() {
    delete popup_.data();
    edit_.UnregisterCommandHook(kHookKey);
    edit_.StatusChangeHandlers().Remove(this);
    edit_.OnClickLink = nullptr;
    // Left to the implicit order, the link would go after the popup, items and history, which are
    // declared later; dropped here, it goes while they still exist.
    link_.reset();
}

void TLspWindowTools::Note(const QString& text) {
    window_.ShowStatusMessage(text);
}

// Gives an empty string without a highlighter or when its language is not in the table;
// DocumentNamed then makes no link.
std::string TLspWindowTools::CurrentLanguage() const {
    if (!edit_.Highlighter()) return {};
    const TSynLanguageEntry* row = LanguageOfHighlighter(*edit_.Highlighter());
    return row ? std::string(row->name) : std::string();
}

// The old link goes before a new one is made on the same editor. Path and language are recorded
// ahead of the early returns, so that a later change of language can still link a document that
// had no server.
void TLspWindowTools::DocumentNamed(const std::string& path) {
    CloseCompletion();
    link_.reset();
    namedPath_ = path;
    linkLanguage_ = CurrentLanguage();
    if (path.empty()) return;
    const std::string language = linkLanguage_;
    if (language.empty()) return;
    link_ = std::make_unique<TLspDocumentLink>(edit_, path, language,
                                               [this](const QString& text) { Note(text); });
    // A link without a server is dropped at once, which lets the rest of the class test link_
    // alone.
    if (!link_->Attached()) link_.reset();
}

void TLspWindowTools::NextDiagnostic(bool forward) {
    if (!link_)
        Note("No language server for this file");
    else if (!link_->GoToDiagnostic(forward))
        Note("No problems found");
}

void TLspWindowTools::GoToDefinition() {
    const TPoint caret = edit_.LogicalCaretXY();
    GoToDefinitionAt(caret.x, caret.y);
}

void TLspWindowTools::GoToDefinitionAt(int byteX, int lineNo) {
    if (!link_) {
        Note("No language server for this file");
        return;
    }
    // The way back leads to the caret, not to the clicked spot. It is taken now because the caret
    // may have moved by the time the answer comes, and it enters the history only when there is a
    // place to go.
    const TLspPlace from{link_->Path(), edit_.LogicalCaretXY().y, edit_.LogicalCaretXY().x};
    link_->RequestDefinition(byteX, lineNo, [this, from](const TLspPlace& place) {
        history_.push_back(from);
        GoTo(place, true);
    });
}

// A place in this document only moves the caret. For another file the window opens it first, and
// the tools of the tab then current finish the jump, provided their link is for that very path.
void TLspWindowTools::GoTo(const TLspPlace& place, bool /*remember*/) {
    if (!link_ || place.path != link_->Path()) {
        window_.OpenFiles({place.path});
        // The place is in another tab now current: its tools go there, and the way back with it.
        TLspWindowTools* const target = window_.LanguageServerTools();
        if (target && target != this) {
            target->history_ = std::move(history_);
            history_.clear();
            if (target->link_ && target->link_->Path() == place.path) target->GoTo(place, false);
            return;
        }
        if (!link_ || link_->Path() != place.path) {
            // Not opened (the user kept the unsaved text, or the file is not there).
            if (window_.CurrentFileName().empty() || !link_) return;
        }
    }
    TSynEditStrings& lines = edit_.TextView();
    const int line = std::clamp(place.line, 1, std::max(1, lines.Count()));
    const std::string_view text =
        lines.Count() > 0 ? lines.LineBytes(line - 1) : std::string_view();
    int byteX = place.byteX;
    // A negative byteX carries a column in the server's units, stored as -(units + 1), because it
    // can be converted only with the line's text at hand. So -5 means 4 units; if they take 4
    // bytes, the column is 5. Without a session UTF-16 is assumed, the protocol's default.
    if (byteX < 0) {
        // Units of the server, counted on the file now open.
        const lsp::TLspEncoding encoding = link_ && link_->Session()
                                               ? link_->Session()->Client().Encoding()
                                               : lsp::TLspEncoding::Utf16;
        byteX = lsp::BytesOfUnits(text, -byteX - 1, encoding) + 1;
    }
    // The column one past the last byte is allowed: it is the caret position at the line's end.
    byteX = std::clamp(byteX, 1, int(text.size()) + 1);
    edit_.SetLogicalCaretXY({byteX, line});
}

void TLspWindowTools::GoBack() {
    if (history_.empty()) return;
    const TLspPlace place = history_.back();
    // The entry must be gone before GoTo runs, since GoTo may hand the whole history to another
    // tab's tools. For the same reason the place was copied first.
    history_.pop_back();
    GoTo(place, false);
}

// The last byte is enough to judge by: in UTF-8 every byte of a non-ASCII character is 0x80 or
// above and counts as part of a word.
void TLspWindowTools::TypedCharacter(const std::string& text) {
    if (!link_ || text.empty()) return;
    const bool word = IsWordByte(static_cast<unsigned char>(text.back()));
    if (CompletionVisible() && !itemsIncomplete_) return; // filtered as the caret moves
    if (word || link_->IsTriggerCharacter(text)) Complete(false);
}

// The flag only decides whether a missing server is mentioned; completion started by typing stays
// silent.
void TLspWindowTools::Complete(bool explicitly) {
    if (!link_) {
        if (explicitly) Note("No language server for this file");
        return;
    }
    link_->RequestCompletion([this](std::vector<TLspCompletionItem> items, int prefixStart) {
        ShowCompletion(std::move(items), prefixStart);
    });
}

QListWidget* TLspWindowTools::CompletionList() const {
    return popup_;
}

bool TLspWindowTools::CompletionVisible() const {
    return popup_ && popup_->isVisible();
}

// The answer may arrive after more typing. Only the start of the prefix, a 1-based byte column, is
// kept, and Refilter reads the rest from the line as it is now.
void TLspWindowTools::ShowCompletion(std::vector<TLspCompletionItem> items, int prefixStart) {
    items_ = std::move(items);
    itemsIncomplete_ = true; // asked again while typing: the server filters better than we do
    prefixStart_ = prefixStart;
    prefixLine_ = edit_.LogicalCaretXY().y;
    Refilter();
}

QListWidget& TLspWindowTools::Popup() {
    // Made when first needed: every tab has tools, and a hidden top-level list each would cost
    // a window apiece.
    if (!popup_) {
        popup_ = new QListWidget(&window_);
        // The list must never take the focus: keys have to keep reaching the editor, where
        // eventFilter picks them up, and a focus loss there closes the list.
        popup_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        popup_->setAttribute(Qt::WA_ShowWithoutActivating);
        popup_->setFocusPolicy(Qt::NoFocus);
        popup_->setObjectName("lspCompletion");
        popup_->hide();
        connect(popup_.data(), &QListWidget::itemClicked, this, [this] { AcceptCompletion(); });
    }
    return *popup_;
}

// Rebuilds the rows from items_ for the text between prefixStart_ and the caret. The list closes
// when the caret leaves the line or moves before the prefix, when a non-word byte lies between, or
// when nothing matches.
void TLspWindowTools::Refilter() {
    const TPoint caret = edit_.LogicalCaretXY();
    if (items_.empty() || caret.y != prefixLine_ || caret.x < prefixStart_) {
        CloseCompletion();
        return;
    }
    const std::string_view line = edit_.TextView().LineBytes(caret.y - 1);
    // With prefixStart_ 5 and the caret at 8 this takes 3 bytes from offset 4. A caret beyond the
    // line's end counts as standing just behind its last byte.
    const std::string_view prefix = line.substr(
        std::size_t(prefixStart_ - 1),
        std::size_t(std::max(0, std::min(caret.x, int(line.size()) + 1) - prefixStart_)));
    for (const char c : prefix)
        if (!IsWordByte(static_cast<unsigned char>(c))) {
            CloseCompletion();
            return;
        }
    QListWidget& popup = Popup();
    // Clearing the list destroys the items, so the chosen label is saved as text and looked up
    // again below; if it was filtered out, the first row is chosen.
    const QString current = popup.currentItem() ? popup.currentItem()->text() : QString();
    popup.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (!StartsWithNoCase(items_[i].filterText, prefix)) continue;
        auto* item = new QListWidgetItem(QString::fromStdString(items_[i].label), popup_);
        // Rows and items_ stop matching once some are filtered out, so each row carries its index
        // for AcceptCompletion.
        item->setData(Qt::UserRole, int(i));
        if (!items_[i].detail.empty()) item->setToolTip(QString::fromStdString(items_[i].detail));
    }
    if (popup_->count() == 0) {
        CloseCompletion();
        return;
    }
    popup_->setCurrentRow(0);
    for (int r = 0; r < popup_->count(); ++r)
        if (popup_->item(r)->text() == current) popup_->setCurrentRow(r);
    PlacePopup(popup_);
    popup_->show();
}

// Expects a QListWidget that is already filled. At most ten rows show: 40 rows of 18 pixels give a
// height of 10 * 18 + 6 = 186. The minimum of 16 covers a row without a size hint, which Qt
// reports as -1.
void TLspWindowTools::PlacePopup(QWidget* popup) {
    if (!host_) return;
    const TPoint caret = edit_.ScreenCaret().DisplayPos();
    const QPoint global =
        host_->viewport()->mapToGlobal(QPoint(caret.x, caret.y + edit_.LineHeight()));
    const int rows = std::min(10, std::max(1, static_cast<QListWidget*>(popup)->count()));
    const int rowHeight = std::max(16, static_cast<QListWidget*>(popup)->sizeHintForRow(0));
    popup->resize(std::max(240, static_cast<QListWidget*>(popup)->sizeHintForColumn(0) + 30),
                  rows * rowHeight + 6);
    popup->move(global);
}

void TLspWindowTools::CloseCompletion() {
    if (popup_) popup_->hide();
    items_.clear();
}

void TLspWindowTools::AcceptCompletion() {
    if (!CompletionVisible() || !popup_->currentItem()) return;
    const int index = popup_->currentItem()->data(Qt::UserRole).toInt();
    if (index < 0 || index >= int(items_.size())) return;
    // A copy, because CloseCompletion empties items_. Closing before the edit also keeps the caret
    // handler from refiltering halfway through it.
    const TLspCompletionItem item = items_[std::size_t(index)];
    CloseCompletion();
    const TPoint caret = edit_.LogicalCaretXY();
    // The replaced range runs from the prefix start to the present caret, so letters typed since
    // the request are replaced as well.
    const TPoint start{prefixStart_, caret.y};
    edit_.SetCaretAndSelection(caret, start, caret, smNormal);
    edit_.SetSelText(item.insertText);
    if (item.caretOffset >= 0 && item.caretOffset <= int(item.insertText.size())) {
        // The first stop: count lines and the column in the inserted text.
        const std::string_view before =
            std::string_view(item.insertText).substr(0, std::size_t(item.caretOffset));
        // For "for\n  x" and offset 6 the text before the stop holds one break at index 3, so the
        // caret goes one line down to column 6 - 3 = 3. Without a break the column counts on from
        // the start of the prefix.
        const std::size_t breaks = std::size_t(std::count(before.begin(), before.end(), '\n'));
        const std::size_t lastBreak = before.rfind('\n');
        const int x = lastBreak == std::string_view::npos ? start.x + int(before.size())
                                                          : int(before.size() - lastBreak);
        edit_.SetLogicalCaretXY({x, start.y + int(breaks)});
    }
}

void TLspWindowTools::ShowSymbols() {
    if (!link_) {
        Note("No language server for this file");
        return;
    }
    link_->RequestSymbols([this](std::vector<TLspSymbol> symbols) {
        if (symbols.empty()) {
            Note("No symbols in this file");
            return;
        }
        auto* menu = new QMenu(&window_);
        menu->setObjectName("lspSymbols");
        // The window owns the menu, so without this each closed menu would stay in memory as long
        // as the window.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (const TLspSymbol& s : symbols) {
            const QString caption =
                QString(s.depth * 2, ' ') + QString::fromStdString(s.name) +
                (s.kind.empty() ? QString() : "  (" + QString::fromStdString(s.kind) + ")");
            QAction* action = menu->addAction(caption);
            // The answer comes later, so the link is checked again; path and position are copied
            // into each action, which then needs neither the link nor the symbol list.
            const TLspPlace place{link_ ? link_->Path() : std::string(), s.line, s.byteX};
            connect(action, &QAction::triggered, this, [this, place] {
                history_.push_back(
                    {place.path, edit_.LogicalCaretXY().y, edit_.LogicalCaretXY().x});
                GoTo(place, true);
            });
        }
        const TPoint caret = edit_.ScreenCaret().DisplayPos();
        menu->popup(host_ ? host_->viewport()->mapToGlobal(QPoint(caret.x, caret.y))
                          : QCursor::pos());
    });
}

// While the list shows, its keys are taken before the editor sees them. ShortcutOverride is
// accepted without acting, so that Qt sends the key on as a KeyPress instead of firing a shortcut;
// the KeyPress then does the work once.
bool TLspWindowTools::eventFilter(QObject* watched, QEvent* event) {
    if (CompletionVisible() &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is ignored so that the keypad's Enter works too; with Ctrl, Shift or Alt
        // held the key goes on to the editor.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain) {
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
                if (event->type() == QEvent::KeyPress) AcceptCompletion();
                event->accept();
                return true;
            case Qt::Key_Escape:
                if (event->type() == QEvent::KeyPress) CloseCompletion();
                event->accept();
                return true;
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                if (event->type() == QEvent::KeyPress) {
                    const int step = key->key() == Qt::Key_Up       ? -1
                                     : key->key() == Qt::Key_Down   ? 1
                                     : key->key() == Qt::Key_PageUp ? -9
                                                                    : 9;
                    // Stops at the ends: Page Down from row 4 of 12 aims at 13 and lands on 11. A
                    // visible list has at least one row, as Refilter hides an empty one, so the
                    // upper bound is not below zero.
                    popup_->setCurrentRow(
                        std::clamp(popup_->currentRow() + step, 0, popup_->count() - 1));
                }
                event->accept();
                return true;
            default:
                break;
            }
        }
    }
    if (event->type() == QEvent::FocusOut && watched == host_) CloseCompletion();
    if (event->type() == QEvent::ToolTip && link_ && host_ && watched == host_->viewport()) {
        auto* help = static_cast<QHelpEvent*>(event);
        const TPoint at = edit_.PointToTextPosition(help->pos().x(), help->pos().y());
        // A diagnostic under the pointer wins and needs no request; only without one is the server
        // asked.
        const std::string message = link_->MessageAt(at.x, at.y);
        if (!message.empty()) {
            QToolTip::showText(help->globalPos(), QString::fromStdString(message),
                               host_->viewport());
            return true;
        }
        const QPoint globalPos = help->globalPos();
        link_->RequestHover(at.x, at.y, [this, globalPos](const std::string& text) {
            // Only while the pointer still rests where it was.
            if ((QCursor::pos() - globalPos).manhattanLength() > 8 || !host_) return;
            QString shown = QString::fromStdString(text);
            if (shown.size() > 2000) shown = shown.left(2000) + "…";
            QToolTip::showText(globalPos, shown, host_->viewport());
        });
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillet
