// The Find in Files panel under the editor: pattern, replacement, folder, file filter and the
// find bar's options above a tree of results that streams in while the search runs.
#pragma once

#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/settings.h"
#include "findfiles/FindInFiles.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace quillet {

// Files over this size are listed as skipped (MB).
inline const TSettingKey<int> kFindInFilesSizeLimit{"search/findInFilesSizeLimitMB", 50, 1, 4096};

// One file of a finished search, for Replace All.
struct TReplaceTarget {
    std::string path;
    std::size_t matches = 0;
};

class TFindInFilesPanel final : public QWidget {
    Q_OBJECT

public:
    explicit TFindInFilesPanel(QWidget* parent = nullptr);
    ~TFindInFilesPanel() override;

    // Shows the panel with the pattern field focused; `folder` goes into the folder field unless
    // the user put another there; a non-empty `pattern` replaces the field's.
    void Open(const QString& folder, const QString& pattern);
    void StartSearch();
    void Stop();
    // Selects the next (or previous) match of the results and opens it; false when none.
    bool StepResult(bool backwards);
    // Opens the match of the current row (a file row: its first match).
    bool OpenCurrent();

    // Called to open a match: the file, its 1-based line, byte column and byte length.
    std::function<bool(const std::string& path, int lineNo, int byteX, int length)> openMatch;
    // Called when Replace All found its files (the search of the fields, finished whole).
    std::function<void(const std::vector<TReplaceTarget>& files, std::size_t matches)> replaceAll;
    // Called when Escape asks for the editor.
    std::function<void()> backToEditor;

    [[nodiscard]] TFindFilesQuery Query() const;
    [[nodiscard]] bool Searching() const;
    [[nodiscard]] const TFindSummary& Summary() const { return summary_; }
    [[nodiscard]] bool Finished() const { return finished_; }
    // Matches shown so far.
    [[nodiscard]] std::size_t MatchCount() const { return shownMatches_; }
    // The core's search, for tests that wait on it.
    [[nodiscard]] TFindInFiles& Search() { return search_; }
    // Takes in what the search's threads handed on (done by the event loop otherwise).
    void Drain() { DrainSome(std::size_t(-1)); }

    QLineEdit* patternEdit = nullptr;
    QLineEdit* replaceEdit = nullptr;
    QLineEdit* folderEdit = nullptr;
    QLineEdit* filterEdit = nullptr;
    QCheckBox* caseBox = nullptr;
    QCheckBox* wordsBox = nullptr;
    QCheckBox* regexBox = nullptr;
    QToolButton* findButton = nullptr;
    QToolButton* replaceAllButton = nullptr;
    QToolButton* stopButton = nullptr;
    QToolButton* closeButton = nullptr;
    QLabel* countLabel = nullptr;
    QTreeWidget* results = nullptr;

    // Data roles of the result rows.
    static constexpr int kPathRole = Qt::UserRole + 1;
    static constexpr int kLineRole = Qt::UserRole + 2;
    static constexpr int kByteRole = Qt::UserRole + 3;
    static constexpr int kLengthRole = Qt::UserRole + 4;
    static constexpr int kMarkStartRole = Qt::UserRole + 5; // in the row's text, characters
    static constexpr int kMarkLengthRole = Qt::UserRole + 6;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Begin(bool thenReplace);
    // Takes in files until about `matchLimit` matches were added; queues itself for the rest, so
    // a flood of results never holds the event loop for long.
    void DrainSome(std::size_t matchLimit);
    void QueueDrain(); // with incomingMutex_ held
    void AddFile(TFoundFile&& file);
    void AddSkipped(TSkippedFile&& file);
    void UpdateCount();
    void Done();
    [[nodiscard]] bool OpenItem(QTreeWidgetItem* item);

    TFindInFiles search_;
    TFindSummary summary_;
    bool finished_ = true;
    bool replaceWhenDone_ = false;
    std::size_t shownMatches_ = 0;
    std::size_t shownFiles_ = 0;
    QString lastDefaultFolder_;
    // The query of the last search that ran to its end, and what it found.
    std::optional<TFindFilesQuery> completeQuery_;
    std::vector<TReplaceTarget> targets_;

    // Handed over by the search's threads; taken in by Drain on the event loop.
    std::mutex incomingMutex_;
    std::deque<std::variant<TFoundFile, TSkippedFile>> incoming_;
    std::optional<TFindSummary> incomingSummary_;
    bool drainQueued_ = false;
};

} // namespace quillet
