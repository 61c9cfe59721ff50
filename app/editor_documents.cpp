// The main window's documents: the tabs, switching and closing them, Open into a tab, the one
// question before the changes of several documents are lost, and the session kept for the next
// start.
#include "app/editor_unit.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>

#include "app/color_schemes.h"
#include "app/document_list.h"
#include "app/editor_settings.h"
#include "app/file_watch.h"
#include "app/findbar.h"
#include "app/recovery.h"
#include "app/run_command.h"
#include "app/settings.h"
#include "app/status_bar.h"
#include "editor/SynEdit.h"
#include "platform/qt/eventguard.h"
#include "platform/qt/hostwidget.h"

namespace quillet {
namespace {

// A middle click on a tab closes it, as in peer editors and browsers.
class TMiddleClickClose final : public QObject {
public:
    TMiddleClickClose(QTabBar& tabs, std::function<void(int index)> close)
        : QObject(&tabs), tabs_(tabs), close_(std::move(close)) {
        tabs.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::MiddleButton) {
                const int index = tabs_.tabAt(mouse->position().toPoint());
                // After the event: closing may ask a question, and removes the tab.
                if (index >= 0) QTimer::singleShot(0, &tabs_, [this, index] { close_(index); });
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTabBar& tabs_;
    std::function<void(int)> close_;
};

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

void TQuillet::BuildDocumentTabs() {
    DocumentTabs = new QTabBar(centralWidget());
    DocumentTabs->setObjectName(QStringLiteral("DocumentTabs"));
    DocumentTabs->setDocumentMode(true);
    DocumentTabs->setMovable(true);
    DocumentTabs->setTabsClosable(true);
    DocumentTabs->setExpanding(false);
    DocumentTabs->setElideMode(Qt::ElideMiddle);
    DocumentTabs->setUsesScrollButtons(true);
    DocumentTabs->setFocusPolicy(Qt::NoFocus);
    DocumentTabs->addTab(QString());
    DocumentTabs->hide();
    UpdateTab(*doc_);
    connect(DocumentTabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index < DocumentCount()) SetCurrentDocument(index);
    });
    // A tab dragged to another place takes its document along: tab i is always documents_[i].
    connect(DocumentTabs, &QTabBar::tabMoved, this, [this](int from, int to) {
        auto document = std::move(documents_[std::size_t(from)]);
        documents_.erase(documents_.begin() + from);
        documents_.insert(documents_.begin() + to, std::move(document));
    });
    auto close = [this](int index) {
        try {
            CloseDocument(index);
        } catch (const std::exception& error) {
            dialogs_->ShowError(ErrorText(error));
        }
        FocusEditor();
    };
    connect(DocumentTabs, &QTabBar::tabCloseRequested, this, close);
    new TMiddleClickClose(*DocumentTabs, close);

    // File > Close, after Save As.
    MenuCloseDocument = new QAction(QStringLiteral("Close"), MenuItem1);
    MenuCloseDocument->setObjectName(QStringLiteral("MenuCloseDocument"));
    MenuCloseDocument->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    MenuItem1->insertAction(MenuItem19, MenuCloseDocument);
    connect(MenuCloseDocument, &QAction::triggered, this,
            [this, close] { close(CurrentDocumentIndex()); });

    // View, after Edit. The editor's key table has Ctrl+PageUp and Ctrl+PageDown (top and bottom
    // of the page), so the tabs are stepped with Ctrl+Tab and Alt+PageUp/PageDown instead; no
    // key of the table is taken.
    MenuView = new QMenu(QStringLiteral("View"), menuBar());
    MenuView->setObjectName(QStringLiteral("MenuView"));
    menuBar()->insertMenu(MenuRun->menuAction(), MenuView);
    MenuDocuments = MenuView->addAction(QStringLiteral("Documents\u2026"));
    MenuDocuments->setObjectName(QStringLiteral("MenuDocuments"));
    MenuDocuments->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    connect(MenuDocuments, &QAction::triggered, this, &TQuillet::ShowDocumentList);
    MenuNextDocument = MenuView->addAction(QStringLiteral("Next Document"));
    MenuNextDocument->setObjectName(QStringLiteral("MenuNextDocument"));
    MenuNextDocument->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::ALT | Qt::Key_PageDown)});
    connect(MenuNextDocument, &QAction::triggered, this, [this] { StepDocument(+1); });
    MenuPreviousDocument = MenuView->addAction(QStringLiteral("Previous Document"));
    MenuPreviousDocument->setObjectName(QStringLiteral("MenuPreviousDocument"));
    // Shift+Tab arrives as Backtab.
    MenuPreviousDocument->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                        QKeySequence(Qt::ALT | Qt::Key_PageUp),
                                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)});
    connect(MenuPreviousDocument, &QAction::triggered, this, [this] { StepDocument(-1); });
}

void TQuillet::FollowDocument(TDocument& document) {
    TDocument* const d = &document;
    d->fileWatch = new TFileWatch(
        [this, d] {
            // A text out of sight is told about once it is shown.
            if (d == doc_)
                Guarded(&TQuillet::FileChangedOnDisk, false);
            else
                d->changedOnDisk = true;
        },
        this);
    // The caption and the tab follow the unsaved changes: the first edit after a load or save
    // sets the mark, and the modified flag going back clears it.
    d->edit->TextBuffer().Subscribe(
        TSynNotifyKind::TextEdited, d,
        TLineEditHandler([this, d](TSynEditStrings*, int, int, int, int, std::string_view) {
            if (d->editedSinceSave) return;
            d->editedSinceSave = true;
            if (d == doc_) UpdateCaption();
            UpdateTab(*d);
        }));
    d->edit->StatusChangeHandlers().Add(d, {scModified}, [this, d](TSynStatusChanges) {
        if (d == doc_) UpdateCaption();
        UpdateTab(*d);
    });
    // Undo, redo and edits may change which ending most lines have; the fields follow once the
    // event that changed it is done. An undo (the redo list grows) or a redo may bring endings
    // back; other edits change them only with the line count.
    d->edit->TextBuffer().Subscribe(TSynNotifyKind::UndoRedoAdded, d, [this, d](void* sender) {
        if (d != doc_) return; // a switch shows the fields afresh
        TSynEditStringList& store = d->edit->TextBuffer();
        fileFormatRecount_ =
            fileFormatRecount_ || sender == &store.Redos() || store.Undos().ReplayingRedo();
        if (fileFormatPending_) return;
        fileFormatPending_ = true;
        QTimer::singleShot(0, this, [this] {
            fileFormatPending_ = false;
            const bool recount = fileFormatRecount_;
            fileFormatRecount_ = false;
            ShowFileFormat(recount);
        });
    });
    // Ctrl+wheel zooms; the scroll area hands wheel events of its viewport to itself.
    d->host->viewport()->installEventFilter(this);
}

TDocument& TQuillet::AddDocument() {
    auto made = std::make_unique<TDocument>(*EditorStack);
    TDocument& document = *made;
    EditorStack->addWidget(document.host);
    ApplyEditorFormSettings(*document.edit, *document.host);
    documents_.push_back(std::move(made));
    {
        const QSignalBlocker quiet(DocumentTabs);
        DocumentTabs->addTab(QString());
    }
    if (!recoveryFolder_.empty())
        document.recovery =
            std::make_unique<TRecovery>(document.edit->TextBuffer(), *MessageBar, recoveryFolder_);
    FollowDocument(document);
    ApplyPreferencesTo(document);
    // Word wrap is the document's own from now on (View > Word Wrap); it starts as preferred.
    document.edit->SetWordWrap(TSettingsStore::Instance().Preferences().wordWrap);
    ApplyWindowColorScheme(*this);
    UpdateTab(document);
    UpdateTabsShown();
    SetCurrentDocument(DocumentCount() - 1);
    return document;
}

int TQuillet::CurrentDocumentIndex() const {
    for (std::size_t i = 0; i < documents_.size(); ++i)
        if (documents_[i].get() == doc_) return int(i);
    return -1;
}

void TQuillet::SetCurrentDocument(int index) {
    if (index < 0 || index >= DocumentCount()) return;
    TDocument* const next = documents_[std::size_t(index)].get();
    if (DocumentTabs && DocumentTabs->currentIndex() != index) {
        const QSignalBlocker quiet(DocumentTabs);
        DocumentTabs->setCurrentIndex(index);
    }
    if (next == doc_) return;
    const bool hadFocus = Editor && Editor->hasFocus();
    if (doc_) {
        doc_->extensionBox = editExt->text();
        doc_->programBox = editPath->text();
        // The offer to reload belongs to the text it was made for: it comes back with it.
        if (MessageBar->HasRow(QStringLiteral("FileChanged"))) {
            doc_->changedOnDisk = true;
            MessageBar->RemoveRow(QStringLiteral("FileChanged"));
        }
    }
    doc_ = next;
    Editor = next->host;
    EditorStack->setCurrentWidget(Editor);
    {
        switchingDocument_ = true;
        editExt->setText(doc_->extensionBox);
        editPath->setText(doc_->programBox);
        switchingDocument_ = false;
    }
    if (statusFields_) statusFields_->SetEdit(*doc_->edit);
    FindBar->SetEdit(*doc_->edit, *Editor);
    setTabOrder(editPath, Editor);
    ShowFileFormat();
    UpdateCaption();
    if (hadFocus || isActiveWindow()) FocusEditor();
    // A tab being made is announced once its text is in (AnnounceDocument).
    if (doc_->announced) emit CurrentDocumentChanged(*doc_->edit, doc_->fileName);
    if (doc_->changedOnDisk) {
        doc_->changedOnDisk = false;
        Guarded(&TQuillet::FileChangedOnDisk, false);
    }
}

void TQuillet::StepDocument(int direction) {
    const int count = DocumentCount();
    if (count < 2) return;
    SetCurrentDocument(((CurrentDocumentIndex() + direction) % count + count) % count);
}

void TQuillet::UpdateTab(const TDocument& document) {
    if (!DocumentTabs) return;
    int index = -1;
    for (std::size_t i = 0; i < documents_.size(); ++i)
        if (documents_[i].get() == &document) index = int(i);
    if (index < 0 || index >= DocumentTabs->count()) return;
    QString name = DisplayPath(document.ShortName());
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    const QString text = document.ShowsUnsaved() ? QStringLiteral("\u2022 ") + name : name;
    if (DocumentTabs->tabText(index) != text) DocumentTabs->setTabText(index, text);
    const QString tip = document.fileName.empty()
                            ? QStringLiteral("Untitled: never saved")
                            : DisplayPath(AbsoluteFileName(document.fileName, startDirectory_));
    if (DocumentTabs->tabToolTip(index) != tip) DocumentTabs->setTabToolTip(index, tip);
}

void TQuillet::UpdateTabsShown() {
    // A single document keeps the window as it is without tabs.
    DocumentTabs->setVisible(DocumentCount() >= 2);
}

int TQuillet::FindDocument(const std::string& path) const {
    if (path.empty()) return -1;
    const std::string absolute = AbsoluteFileName(path, startDirectory_);
    struct stat wanted {};
    const bool exists = ::stat(path.c_str(), &wanted) == 0;
    for (std::size_t i = 0; i < documents_.size(); ++i) {
        const std::string& name = documents_[i]->fileName;
        if (name.empty()) continue;
        if (AbsoluteFileName(name, startDirectory_) == absolute) return int(i);
        // Another name of the same file: a link, "..", a second mount.
        struct stat open {};
        if (exists && ::stat(name.c_str(), &open) == 0 && open.st_dev == wanted.st_dev &&
            open.st_ino == wanted.st_ino)
            return int(i);
    }
    return -1;
}

bool TQuillet::OpenFileInTab(const std::string& path) {
    if (const int open = FindDocument(path); open >= 0) {
        SetCurrentDocument(open);
        return true;
    }
    const int previous = CurrentDocumentIndex();
    const bool intoCurrent = doc_->Pristine();
    if (!intoCurrent) AddDocument();
    if (!LoadFile(path)) {
        // The tab made for it goes again; the user is back where they were.
        if (!intoCurrent) {
            DropDocument(CurrentDocumentIndex());
            SetCurrentDocument(previous);
        }
        return false;
    }
    // Only a text that was really replaced counts as unmodified.
    doc_->edit->SetModified(false);
    AnnounceDocument();
    return true;
}

void TQuillet::OpenNewFileInTab(const std::string& path) {
    if (const int open = FindDocument(path); open >= 0) {
        SetCurrentDocument(open);
        return;
    }
    if (!doc_->Pristine()) AddDocument();
    doc_->fileName = path;
    doc_->newFileName = true;
    SetHighlightLangForFile(path);
    FileNamed(path, false);
    UpdateTab(*doc_);
    UpdateCaption();
    if (doc_->announced)
        emit DocumentFileChanged(*doc_->edit, path);
    else
        AnnounceDocument();
}

void TQuillet::AnnounceDocument() {
    if (doc_->announced) return;
    doc_->announced = true;
    emit DocumentOpened(*doc_->edit, doc_->fileName);
    emit CurrentDocumentChanged(*doc_->edit, doc_->fileName);
}

void TQuillet::OpenFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0 && errno == ENOENT)
            OpenNewFileInTab(path);
        else
            OpenFileInTab(path);
    }
    FocusEditor();
}

void TQuillet::DropDocument(int index) {
    if (index < 0 || index >= DocumentCount()) return;
    TDocument* const document = documents_[std::size_t(index)].get();
    // The window always holds a text: the last one closed leaves a new empty one.
    if (DocumentCount() == 1) CreateNewFile();
    if (document == doc_) SetCurrentDocument(index + 1 < DocumentCount() ? index + 1 : index - 1);
    if (document->announced) emit DocumentClosing(*document->edit, document->fileName);
    RememberFile(*document);
    // The user saved the text or gave its changes up: nothing is left to recover.
    if (document->recovery) document->recovery->Discard();
    {
        const QSignalBlocker quiet(DocumentTabs);
        DocumentTabs->removeTab(index);
    }
    EditorStack->removeWidget(document->host);
    documents_.erase(documents_.begin() + index);
    {
        const QSignalBlocker quiet(DocumentTabs);
        DocumentTabs->setCurrentIndex(CurrentDocumentIndex());
    }
    UpdateTabsShown();
}

bool TQuillet::CloseDocument(int index) {
    if (index < 0 || index >= DocumentCount()) return false;
    SetCurrentDocument(index);
    if (!MayDiscard("closing")) return false;
    DropDocument(CurrentDocumentIndex());
    return true;
}

std::vector<TDocument*> TQuillet::UnsavedDocuments() const {
    std::vector<TDocument*> unsaved;
    for (const auto& document : documents_)
        if (document->edit->Modified()) unsaved.push_back(document.get());
    return unsaved;
}

std::string TQuillet::SaveAllChangesQuestion(const std::vector<std::string>& names,
                                             const char* action) {
    std::string question = "Save the changes to " + std::to_string(names.size()) +
                           " documents before " + action + "?\n";
    for (const std::string& name : names)
        question += "\n    " + name;
    return question;
}

bool TQuillet::MayDiscardAll(const char* action) {
    const std::vector<TDocument*> unsaved = UnsavedDocuments();
    if (unsaved.empty()) return true;
    const auto indexOf = [this](const TDocument* document) {
        for (std::size_t i = 0; i < documents_.size(); ++i)
            if (documents_[i].get() == document) return int(i);
        return -1;
    };
    // The questions bring each text into sight; once they are answered the user is back at
    // the tab they were in (the session keeps it as the current one).
    const TDocument* const current = doc_;
    const auto backToCurrent = [&] {
        SetCurrentDocument(indexOf(current));
        return true;
    };
    if (unsaved.size() == 1) {
        // One text: the question of a single file, with the text in sight.
        SetCurrentDocument(indexOf(unsaved.front()));
        return MayDiscard(action) && backToCurrent();
    }
    std::vector<std::string> names;
    for (const TDocument* document : unsaved)
        names.push_back(document->ShortName());
    switch (dialogs_->AskSaveAllChanges(SaveAllChangesQuestion(names, action))) {
    case TSaveChangesAnswer::Save:
        for (TDocument* document : unsaved) {
            SetCurrentDocument(indexOf(document));
            // A failed or cancelled save stops here: what is not saved yet stays open.
            if (!file_save()) return false;
        }
        return backToCurrent();
    case TSaveChangesAnswer::DontSave:
        return true;
    case TSaveChangesAnswer::Cancel:
        break;
    }
    return false;
}

void TQuillet::ShowDocumentList() {
    if (!documentList_)
        documentList_ = new TDocumentList(this, [this](int index) {
            SetCurrentDocument(index);
            FocusEditor();
        });
    std::vector<TDocumentList::TEntry> entries;
    for (const auto& document : documents_) {
        TDocumentList::TEntry entry;
        entry.name = DisplayPath(document->ShortName());
        if (!document->fileName.empty()) {
            const std::string absolute = AbsoluteFileName(document->fileName, startDirectory_);
            entry.detail = DisplayPath(absolute.substr(0, absolute.find_last_of('/') + 1));
        }
        entry.unsaved = document->ShowsUnsaved();
        entries.push_back(std::move(entry));
    }
    documentList_->Show(std::move(entries), CurrentDocumentIndex());
}

void TQuillet::SaveSession() {
    TSession session;
    for (const auto& document : documents_) {
        if (document->fileName.empty() || !Exists(document->fileName)) continue;
        if (document.get() == doc_) session.current = int(session.documents.size());
        const TPoint caret = document->edit->LogicalCaretXY();
        session.documents.push_back({AbsoluteFileName(document->fileName, startDirectory_),
                                     std::max(caret.y, 1), std::max(caret.x, 1),
                                     document->edit->WordWrap()});
    }
    TSettingsStore::Instance().SetSession(session);
}

void TQuillet::RestoreSession() {
    TSettingsStore& store = TSettingsStore::Instance();
    if (!store.Preferences().restoreSession) return;
    const TSession session = store.Session();
    int current = -1;
    for (std::size_t i = 0; i < session.documents.size(); ++i) {
        const TSessionDocument& kept = session.documents[i];
        // A file gone since is left out without a word: the session is a convenience.
        if (!Exists(kept.path) || !OpenFileInTab(kept.path)) continue;
        TSynEdit& edit = *doc_->edit;
        edit.SetWordWrap(kept.wordWrap);
        const int line = std::clamp(kept.line, 1, std::max(edit.LineCount(), 1));
        edit.SetLogicalCaretXY({kept.column, line});
        edit.ScrollCaretIntoView();
        if (int(i) == session.current) current = CurrentDocumentIndex();
    }
    if (current >= 0) SetCurrentDocument(current);
}

} // namespace quillet
