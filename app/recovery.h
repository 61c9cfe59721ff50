// The window's side of the recovery journal: keeps the current text journalled, offers the
// journals a crashed run left behind in a bar above the editor, and warns once when the
// journal cannot be written.
#pragma once

#include <QObject>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "text/SynEditJournal.h"

class QLabel;
class QTimer;
class QVBoxLayout;

namespace quillet {

class TSynEditStringList;

// Rows of messages with buttons, above the editor; hidden while it has none. Non-modal: the
// user types on while it shows.
class TMessageBar final : public QWidget {
    Q_OBJECT
public:
    explicit TMessageBar(QWidget* parent);
    struct TButton {
        QString caption;
        std::function<bool()> run; // true: the row has done its work and goes
    };
    // Adds a row; `key` names it for RemoveRow (and tests). The first row's buttons carry the
    // Alt shortcuts of their underlined letters.
    void AddRow(const QString& key, const QString& text, std::vector<TButton> buttons);
    void RemoveRow(const QString& key);
    [[nodiscard]] bool HasRow(const QString& key) const;
    [[nodiscard]] QString RowText(const QString& key) const;
    // Clicks the row's button with that caption (as shown, mnemonic included); false if none.
    bool Press(const QString& key, const QString& caption);
    [[nodiscard]] QStringList Keys() const;

private:
    void Relabel();
    QVBoxLayout* layout_;
};

class TRecovery final : public QObject {
    Q_OBJECT
public:
    // Journals `store` into `folder` (created 0700 with the first edit).
    TRecovery(TSynEditStringList& store, TMessageBar& bar, std::string folder);
    ~TRecovery() override; // keeps the journal of a text with unsaved changes

    // The text now equals `fileName` as read or saved in `encoding` (absolute; empty: a new
    // text): the old journal goes, a new one starts with the next edit.
    void Restart(const std::string& fileName, const std::string& encoding = {});
    // The user keeps the text though its file changed: the edits no longer apply to the file,
    // so a new journal starts at once with a copy of the text, and the old one goes after it.
    void KeepText();
    // For the journals started from now on; tests lower it to stand for a large text.
    void SetSnapshotLimit(std::uint64_t bytes) { snapshotLimit_ = bytes; }
    // The user gave the unsaved changes up (or there are none): the journal goes for good.
    void Discard();
    // While it lives, the store's changes are not journalled (a load, or a text given up).
    class TPause {
    public:
        explicit TPause(TRecovery* recovery);
        ~TPause();
        TPause(const TPause&) = delete;
        TPause& operator=(const TPause&) = delete;

    private:
        TRecovery* recovery_;
        TSynEditRowRecorder* recorder_ = nullptr;
    };

    // Writes and syncs what is pending.
    void Flush();
    [[nodiscard]] const std::string& JournalPath() const;

    // Offers every journal whose program has ended. `recover` puts a journal's text into the
    // window; true when it did (the journal file is then removed).
    void OfferOrphans(
        std::function<bool(const std::string& journal, const TSynJournalContents&)> recover);
    // What the bar says of a journal: "Recovered unsaved changes of NAME (saved 14:02, 12 edits
    // later)".
    [[nodiscard]] static QString OfferText(const TSynJournalContents& contents);

private:
    void CheckFailure();
    // A new journal on the same base file as `header` (the old one goes).
    void StartJournal(TSynJournalHeader header);
    [[nodiscard]] std::unique_ptr<TSynEditJournal> NewJournal(TSynJournalHeader& header);

    TSynEditStringList& store_;
    TMessageBar& bar_;
    std::string folder_;
    std::unique_ptr<TSynEditJournal> journal_;
    TSynJournalHeader header_; // of the journal, as given when it started
    std::uint64_t snapshotLimit_ = TSynEditJournal::kSnapshotLimit;
    bool warned_ = false;
    QTimer* failureTimer_;
};

} // namespace quillet
