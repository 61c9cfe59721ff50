// The Find in Files panel: its fields, the streaming result tree with the match marked, and the
// hand-over from the search's threads to the event loop.
#include "app/find_in_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/settings.h"
#include "platform/log.h"

namespace quillet {

namespace {

// Builds the search panel, runs a search and lists its results as they come in. Begin turns the
// fields into a query and starts search_, whose callbacks put files into incoming_ and queue a
// call to the event loop. There DrainSome moves a batch out and adds the rows; once the queue is
// empty it takes the summary, and Done finishes up and starts a requested replacement. The tree,
// the counts and finished_ are used on the event loop's side; incoming_, incomingSummary_ and
// drainQueued_ are shared and need incomingMutex_. OpenItem and StepResult read match positions
// back from the rows' data roles.
QToolButton* Button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QCheckBox* Option(QWidget* parent, const char* name, const QString& text) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Gives UTF-8, for patterns and filters. Paths go through PathBytes instead, which uses the
// encoding of file names.
std::string Bytes(const QString& text) {
    return text.toStdString();
}

std::string PathBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The reverse of PathBytes. OpenItem relies on the pair: a path is stored in a row as text and
// turned back into bytes to open the file.
QString PathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// Draws a match row with its match on a marked background.
class TMatchDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Only match rows carry this role; file rows and skipped files are drawn the standard way.
        const QVariant markStart = index.data(TFindInFilesPanel::kMarkStartRole);
        if (!markStart.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // With the text cleared, the style draws just the background, selection and focus; the
        // text then follows by hand in three pieces.
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QRect rect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget)
                               .adjusted(2, 0, -2, 0);
        // Start and length count QString characters of the row's text, not bytes of the file.
        // AddFile stores them that way.
        const int start = markStart.toInt();
        const int length = index.data(TFindInFilesPanel::kMarkLengthRole).toInt();
        const QString before = text.left(start), match = text.mid(start, length),
                      after = text.mid(start + length);
        painter->save();
        painter->setClipRect(rect);
        const bool selected = opt.state & QStyle::State_Selected;
        const QColor ink = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        QFont bold = opt.font;
        bold.setBold(true);
        const QFontMetrics plain(opt.font), strong(bold);
        int x = rect.left();
        painter->setPen(ink);
        painter->setFont(opt.font);
        painter->drawText(QRect(x, rect.top(), rect.width(), rect.height()),
                          Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, before);
        x += plain.horizontalAdvance(before);
        // The match is measured in the bold font it is drawn in, or the text after it would
        // overlap. At least two pixels keep an empty match, such as one of the pattern "^",
        // visible.
        const int matchWidth = std::max(strong.horizontalAdvance(match), 2);
        painter->fillRect(QRect(x, rect.top() + 1, matchWidth, rect.height() - 2),
                          QColor(0xFF, 0xE0, 0x60));
        painter->setPen(Qt::black);
        painter->setFont(bold);
        painter->drawText(QRect(x, rect.top(), matchWidth, rect.height()),
                          Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, match);
        x += matchWidth;
        painter->setPen(ink);
        painter->setFont(opt.font);
        // A match that runs past the right edge would make the remaining width negative, so it
        // stops at zero.
        painter->drawText(QRect(x, rect.top(), std::max(rect.right() - x, 0), rect.height()),
                          Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, after);
        painter->restore();
    }
};

// Result rows added in one turn of the event loop at most (about).
constexpr std::size_t kMatchesPerTurn = 5000;

// Each noun follows its own number: "1 match in 1 file", "3 matches in 1 file", "0 matches in 0
// files".
QString CountText(std::size_t matches, std::size_t files) {
    return QStringLiteral("%1 %2 in %3 %4")
        .arg(matches)
        .arg(matches == 1 ? QStringLiteral("match") : QStringLiteral("matches"))
        .arg(files)
        .arg(files == 1 ? QStringLiteral("file") : QStringLiteral("files"));
}

} // namespace

TFindInFilesPanel::TFindInFilesPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FindInFilesPanel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 2, 4, 2);
    outer->setSpacing(2);

    auto* top = new QHBoxLayout;
    patternEdit = new QLineEdit(this);
    patternEdit->setObjectName(QStringLiteral("fifPatternEdit"));
    patternEdit->setPlaceholderText(QStringLiteral("Find in files"));
    patternEdit->setClearButtonEnabled(true);
    replaceEdit = new QLineEdit(this);
    replaceEdit->setObjectName(QStringLiteral("fifReplaceEdit"));
    replaceEdit->setPlaceholderText(QStringLiteral("Replace with"));
    caseBox = Option(this, "fifCaseBox", QStringLiteral("Case"));
    caseBox->setToolTip(QStringLiteral("Match case"));
    wordsBox = Option(this, "fifWordsBox", QStringLiteral("Words"));
    wordsBox->setToolTip(QStringLiteral("Whole words only"));
    regexBox = Option(this, "fifRegexBox", QStringLiteral("Regex"));
    regexBox->setToolTip(QStringLiteral("Regular expression; the replacement takes $1, ${name}"));
    findButton = Button(this, "fifFindButton", QStringLiteral("Find"));
    replaceAllButton = Button(this, "fifReplaceAllButton", QStringLiteral("Replace All"));
    stopButton = Button(this, "fifStopButton", QStringLiteral("Stop"));
    stopButton->setEnabled(false);
    closeButton = Button(this, "fifCloseButton", QStringLiteral("\u00D7"));
    closeButton->setToolTip(QStringLiteral("Close (results are kept until the next search)"));
    top->addWidget(patternEdit, 2);
    top->addWidget(replaceEdit, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{caseBox, wordsBox, regexBox, findButton,
                                                      replaceAllButton, stopButton})
        top->addWidget(w);
    top->addWidget(closeButton);
    outer->addLayout(top);

    auto* second = new QHBoxLayout;
    folderEdit = new QLineEdit(this);
    folderEdit->setObjectName(QStringLiteral("fifFolderEdit"));
    folderEdit->setPlaceholderText(QStringLiteral("Folder"));
    filterEdit = new QLineEdit(this);
    filterEdit->setObjectName(QStringLiteral("fifFilterEdit"));
    filterEdit->setPlaceholderText(QStringLiteral("Files: *.c;*.h (empty for all)"));
    countLabel = new QLabel(this);
    countLabel->setObjectName(QStringLiteral("fifCountLabel"));
    countLabel->setMinimumWidth(200);
    second->addWidget(new QLabel(QStringLiteral("In:"), this));
    second->addWidget(folderEdit, 3);
    second->addWidget(filterEdit, 1);
    second->addWidget(countLabel, 1);
    outer->addLayout(second);

    results = new QTreeWidget(this);
    results->setObjectName(QStringLiteral("fifResults"));
    results->setHeaderHidden(true);
    results->setColumnCount(1);
    // Lets the tree measure one row instead of each one, which matters with thousands of matches.
    // It holds only while all rows have the same height.
    results->setUniformRowHeights(true);
    // setItemDelegate does not take ownership, so the tree is made the delegate's parent to have
    // it deleted.
    results->setItemDelegate(new TMatchDelegate(results));
    results->setMinimumHeight(120);
    outer->addWidget(results, 1);

    // Tab goes through the fields first, then the options and the results.
    setTabOrder(patternEdit, replaceEdit);
    setTabOrder(replaceEdit, folderEdit);
    setTabOrder(folderEdit, filterEdit);
    setTabOrder(filterEdit, caseBox);
    setTabOrder(caseBox, wordsBox);
    setTabOrder(wordsBox, regexBox);
    setTabOrder(regexBox, results);
    // These are the widgets whose Enter, Escape and Down keys pass through eventFilter first. The
    // buttons are left out and keep their usual keys.
    for (QWidget* w :
         std::initializer_list<QWidget*>{patternEdit, replaceEdit, folderEdit, filterEdit, results,
                                         caseBox, wordsBox, regexBox})
        w->installEventFilter(this);
    connect(findButton, &QToolButton::clicked, this, [this] { StartSearch(); });
    connect(stopButton, &QToolButton::clicked, this, [this] { Stop(); });
    connect(replaceAllButton, &QToolButton::clicked, this, [this] { Begin(true); });
    connect(closeButton, &QToolButton::clicked, this, [this] {
        Stop();
        hide();
        if (backToEditor) backToEditor();
    });
    connect(results, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { (void)OpenItem(item); });
    // The panel starts hidden and appears with the first Open.
    hide();
}

TFindInFilesPanel::~TFindInFilesPanel() {
    // No hand-over reaches this object once the search has stopped.
    search_.Stop();
    // A callback still running uses the mutex and the queue through this object, so the threads
    // must be done before the members go. Drains already queued need no care: Qt drops them
    // together with their receiver.
    search_.Wait();
}

void TFindInFilesPanel::Open(const QString& folder, const QString& pattern) {
    // The folder follows the caller only while the user has not typed another. After Open with /a,
    // an untouched field changes to /b on the next Open with /b; a typed /c stays.
    if (folderEdit->text().isEmpty() || folderEdit->text() == lastDefaultFolder_)
        folderEdit->setText(folder);
    lastDefaultFolder_ = folder;
    // An empty pattern keeps the one from the last search.
    if (!pattern.isEmpty()) patternEdit->setText(pattern);
    show();
    patternEdit->setFocus(Qt::ShortcutFocusReason);
    patternEdit->selectAll();
}

TFindFilesQuery TFindInFilesPanel::Query() const {
    TFindFilesQuery query;
    query.pattern = Bytes(patternEdit->text());
    query.matchCase = caseBox->isChecked();
    query.wholeWords = wordsBox->isChecked();
    query.regex = regexBox->isChecked();
    query.folder = PathBytes(folderEdit->text());
    query.fileFilter = Bytes(filterEdit->text());
    // The shift multiplies the setting by 1048576, so 10 becomes 10485760. The cast comes first to
    // shift in 64 bits: 4096 gives 4294967296, which 32 bits cannot hold.
    query.sizeLimit = std::uint64_t(TSettingsStore::Instance().Get(kFindInFilesSizeLimit)) << 20;
    query.tabWidth = TSettingsStore::Instance().Get(settings_keys::kTabWidth);
    return query;
}

bool TFindInFilesPanel::Searching() const {
    // Stays true until Done or Stop has run on the event loop's side, even when the search threads
    // have already ended and only their rows are still to be added.
    return !finished_;
}

void TFindInFilesPanel::StartSearch() {
    Begin(false);
}

// Starts a new search, or with thenReplace replaces straight away when the finished results
// already answer the same fields. Otherwise the wish is kept in replaceWhenDone_ and Done carries
// it out once the new results are in.
void TFindInFilesPanel::Begin(bool thenReplace) {
    const TFindFilesQuery query = Query();
    if (thenReplace && finished_ && completeQuery_ && completeQuery_->pattern == query.pattern &&
        completeQuery_->matchCase == query.matchCase &&
        completeQuery_->wholeWords == query.wholeWords && completeQuery_->regex == query.regex &&
        completeQuery_->folder == query.folder && completeQuery_->fileFilter == query.fileFilter) {
        // The results shown are the fields' whole answer: replace in them.
        if (replaceAll) replaceAll(targets_, summary_.matches);
        return;
    }
    // The old search has to end before the queue is cleared; a late callback could otherwise put
    // its files among the new results.
    search_.Stop();
    search_.Wait();
    {
        std::lock_guard<std::mutex> lock(incomingMutex_);
        incoming_.clear();
        incomingSummary_.reset();
        // A drain queued for the old search may still arrive. It does no harm: it takes whatever
        // is in the queue by then, or nothing.
        drainQueued_ = false;
    }
    results->clear();
    targets_.clear();
    completeQuery_.reset();
    summary_ = {};
    shownMatches_ = shownFiles_ = 0;
    replaceWhenDone_ = thenReplace;
    // A pattern that does not compile never reaches the threads. completeQuery_ is empty by now,
    // so a later Replace All cannot take the emptied list for an answer.
    if (const std::string error = FindPatternError(query); !error.empty()) {
        countLabel->setText(QString::fromStdString(error));
        countLabel->setStyleSheet(QStringLiteral("color: #c00000"));
        finished_ = true;
        return;
    }
    countLabel->setStyleSheet({});
    countLabel->setText(QStringLiteral("Searching\u2026"));
    finished_ = false;
    stopButton->setEnabled(true);
    // Many hand-overs share one queued call: three files that arrive before the event loop gets
    // round to it post a single drain. DrainSome clears the flag under the same lock, so a file
    // added after that posts a new one.
    auto queueDrain = [this] {
        // Called with incomingMutex_ held.
        if (drainQueued_) return;
        drainQueued_ = true;
        QMetaObject::invokeMethod(
            this, [this] { Drain(); }, Qt::QueuedConnection);
    };
    TFindFilesCallbacks callbacks;
    callbacks.matched = [this, queueDrain](TFoundFile&& file) {
        std::lock_guard<std::mutex> lock(incomingMutex_);
        incoming_.emplace_back(std::move(file));
        queueDrain();
    };
    callbacks.skipped = [this, queueDrain](TSkippedFile&& file) {
        std::lock_guard<std::mutex> lock(incomingMutex_);
        incoming_.emplace_back(std::move(file));
        queueDrain();
    };
    // The summary can arrive while files are still waiting. It is parked here, and DrainSome takes
    // it only after the last file.
    callbacks.finished = [this, queueDrain](const TFindSummary& summary) {
        std::lock_guard<std::mutex> lock(incomingMutex_);
        incomingSummary_ = summary;
        queueDrain();
    };
    // Callbacks may come at once from other threads, so the state above is reset first. Done
    // cannot run before completeQuery_ is set below, because drains wait for the event loop.
    search_.Start(query, std::move(callbacks));
    completeQuery_ = query; // kept only if the search runs to its end (Done)
}

void TFindInFilesPanel::Stop() {
    if (finished_) return;
    // Only asks the threads to end and does not wait for them, so the window is not held up. Files
    // handed over later are still added by a queued drain.
    search_.Stop();
    Drain();               // what came before Stop is shown
    if (finished_) return; // it had ended meanwhile
    // From here on DrainSome ignores a late summary, since it checks finished_ before calling
    // Done.
    finished_ = true;
    summary_.stopped = true;
    // A stopped list is only part of the answer, so Replace All has to search again instead of
    // using it.
    completeQuery_.reset();
    replaceWhenDone_ = false;
    stopButton->setEnabled(false);
    UpdateCount();
}

// Must be called with incomingMutex_ held, as DrainSome does; it does not lock by itself because a
// std::mutex cannot be locked twice by one thread. Queueing the next batch instead of looping lets
// key presses and repaints in between.
void TFindInFilesPanel::QueueDrain() {
    if (drainQueued_) return;
    drainQueued_ = true;
    QMetaObject::invokeMethod(
        this, [this] { DrainSome(kMatchesPerTurn); }, Qt::QueuedConnection);
}

void TFindInFilesPanel::DrainSome(std::size_t matchLimit) {
    std::vector<std::variant<TFoundFile, TSkippedFile>> incoming;
    std::optional<TFindSummary> summary;
    {
        std::lock_guard<std::mutex> lock(incomingMutex_);
        std::size_t matches = 0;
        // Files are taken whole, so a batch may go over the limit. With a limit of 5000 and files
        // of 3000, 2500 and 10 matches, the first two are taken and the third waits for the next
        // turn. Skipped files add nothing to the sum.
        while (!incoming_.empty() && matches < matchLimit) {
            if (const auto* file = std::get_if<TFoundFile>(&incoming_.front()))
                matches += file->matches.size();
            incoming.push_back(std::move(incoming_.front()));
            incoming_.pop_front();
        }
        drainQueued_ = false;
        // The summary is taken only with the last files, so Done sees complete counts and targets.
        if (incoming_.empty())
            summary.swap(incomingSummary_);
        else
            QueueDrain();
    }
    // The rows are built after the lock is released, so the search threads do not wait for the
    // tree.
    const bool wasEmpty = results->topLevelItemCount() == 0;
    for (auto& item : incoming) {
        if (auto* file = std::get_if<TFoundFile>(&item))
            AddFile(std::move(*file));
        else
            AddSkipped(std::move(std::get<TSkippedFile>(item)));
    }
    // The first row becomes current only when the list was empty, so later batches do not move the
    // user's place.
    if (wasEmpty && results->topLevelItemCount() > 0 && !results->currentItem())
        results->setCurrentItem(results->topLevelItem(0));
    // A summary that arrives after Stop is dropped here.
    if (summary && !finished_) {
        summary_ = *summary;
        Done();
    } else if (!incoming.empty()) {
        UpdateCount();
    }
}

// Adds a file row with one child for each match and records the file in targets_, the list that
// replaceAll gets. The file row has no kLineRole, which is how OpenItem tells it from a match.
void TFindInFilesPanel::AddFile(TFoundFile&& file) {
    auto* top = new QTreeWidgetItem(results);
    top->setText(0,
                 QStringLiteral("%1  (%2)").arg(PathText(file.relPath)).arg(file.matches.size()));
    top->setData(0, kPathRole, PathText(file.path));
    top->setToolTip(0, PathText(file.path));
    QFont bold = results->font();
    bold.setBold(true);
    top->setFont(0, bold);
    for (const TFoundMatch& m : file.matches) {
        std::string_view excerpt = m.excerpt;
        // byteX counts from 1 in the line, and excerptByte is where the excerpt begins. A match at
        // byteX 51 in an excerpt from byte 40 starts at index 10.
        std::size_t at = std::size_t(std::max(m.byteX - 1 - m.excerptByte, 0));
        // Leading blanks say nothing in a list of matches.
        std::size_t lead = 0;
        // Stops at the match itself, so a match that consists of blanks keeps them.
        while (lead < at && (excerpt[lead] == ' ' || excerpt[lead] == '\t'))
            ++lead;
        const QString prefix = QStringLiteral("%1:%2:  ").arg(m.lineNo).arg(m.cellX);
        // A line cut before the match says so.
        const QString before = (m.excerptByte > 0 ? QStringLiteral("\u2026") : QString()) +
                               QString::fromUtf8(excerpt.substr(lead, at - lead));
        const QString match =
            QString::fromUtf8(excerpt.substr(std::min(at, excerpt.size()), std::size_t(m.length)));
        // A match may run past the end of the excerpt: at 10 with length 8 in 15 bytes, it shows 5
        // bytes and nothing follows it.
        const std::size_t afterAt = std::min(excerpt.size(), at + std::size_t(m.length));
        QString after = QString::fromUtf8(excerpt.substr(afterAt));
        if (afterAt == excerpt.size() && m.excerptTruncated) after += QStringLiteral("\u2026");
        QString text = prefix + before + match + after;
        // One character replaces one character, so the mark positions computed below still fit the
        // text.
        text.replace(QLatin1Char('\t'), QLatin1Char(' '));
        auto* row = new QTreeWidgetItem(top);
        row->setText(0, text);
        row->setData(0, kPathRole, PathText(file.path));
        row->setData(0, kLineRole, m.lineNo);
        row->setData(0, kByteRole, m.byteX);
        row->setData(0, kLengthRole, m.length);
        row->setData(0, kMarkStartRole, int(prefix.size() + before.size()));
        row->setData(0, kMarkLengthRole, int(match.size()));
    }
    top->setExpanded(true);
    shownMatches_ += file.matches.size();
    ++shownFiles_;
    // The path is moved away only now, after the last row has read it.
    targets_.push_back({std::move(file.path), file.matches.size()});
}

// The row gets neither a line role nor children, so OpenItem refuses it and StepResult passes over
// it.
void TFindInFilesPanel::AddSkipped(TSkippedFile&& file) {
    auto* top = new QTreeWidgetItem(results);
    top->setText(0, QStringLiteral("%1  \u2014 skipped: %2")
                        .arg(PathText(file.relPath), QString::fromStdString(file.reason)));
    top->setForeground(0, QColor(0x80, 0x80, 0x80));
    top->setToolTip(0, PathText(file.path));
}

// While a search runs summary_ is still empty, so only the rows added so far are counted, with an
// ellipsis. At the end it may read "3 matches in 2 files, 1 skipped". An error takes the place of
// the whole text.
void TFindInFilesPanel::UpdateCount() {
    QString text = CountText(shownMatches_, shownFiles_);
    if (!finished_) text += QStringLiteral("\u2026");
    if (summary_.skipped > 0) text += QStringLiteral(", %1 skipped").arg(summary_.skipped);
    if (summary_.capped)
        text += QStringLiteral(" (only the first %1 are shown)").arg(summary_.matches);
    else if (summary_.stopped)
        text += QStringLiteral(" (stopped)");
    if (!summary_.error.empty()) {
        text = QString::fromStdString(summary_.error);
        countLabel->setStyleSheet(QStringLiteral("color: #c00000"));
    }
    countLabel->setText(text);
}

void TFindInFilesPanel::Done() {
    finished_ = true;
    stopButton->setEnabled(false);
    // After a capped or failed search the list is not the whole answer, so a later Replace All has
    // to search again.
    if (summary_.capped || !summary_.error.empty()) completeQuery_.reset();
    UpdateCount();
    if (DebugLogEnabled()) DebugLog("find in files done: " + countLabel->text().toStdString());
    if (replaceWhenDone_) {
        // Cleared before replaceAll is called, so one request leads to one replacement.
        replaceWhenDone_ = false;
        if (summary_.capped) {
            countLabel->setText(countLabel->text() +
                                QStringLiteral(": too many to replace at once"));
        } else if (summary_.error.empty() && replaceAll) {
            replaceAll(targets_, summary_.matches);
        }
    }
}

bool TFindInFilesPanel::OpenItem(QTreeWidgetItem* item) {
    if (!item) return false;
    // A file row stands for its first match. A skipped file has no children and opens nothing.
    if (!item->data(0, kLineRole).isValid()) {
        if (item->childCount() == 0) return false;
        item = item->child(0);
        results->setCurrentItem(item);
    }
    if (!openMatch) return false;
    // Line, byte and length go out as the search gave them; only the path is converted back from
    // text.
    return openMatch(PathBytes(item->data(0, kPathRole).toString()),
                     item->data(0, kLineRole).toInt(), item->data(0, kByteRole).toInt(),
                     item->data(0, kLengthRole).toInt());
}

bool TFindInFilesPanel::OpenCurrent() {
    return OpenItem(results->currentItem());
}

bool TFindInFilesPanel::StepResult(bool backwards) {
    // Matches already handed over but not yet shown can then be stepped to as well.
    Drain();
    // The match rows in order; the current row (or the file row's first) is where to step from.
    QTreeWidgetItem* current = results->currentItem();
    QTreeWidgetItem* found = nullptr;
    const int files = results->topLevelItemCount();
    int fileIndex = 0, rowIndex = -1;
    if (current) {
        if (current->parent()) {
            fileIndex = results->indexOfTopLevelItem(current->parent());
            rowIndex = current->parent()->indexOfChild(current);
        } else {
            fileIndex = results->indexOfTopLevelItem(current);
            // On a file row, a step forwards goes to index 0, its first match. A step backwards
            // goes to -1, which is out of range and so leads to the file before.
            rowIndex = backwards ? 0 : -1;
        }
    } else if (backwards) {
        fileIndex = files - 1;
        // One past the last row, so that the step backwards lands on the last match.
        rowIndex = fileIndex >= 0 ? results->topLevelItem(fileIndex)->childCount() : 0;
    }
    // Looks at one file more than there are, because the wrap may have to come back to the
    // starting file for rows on the other side of the current one. Files without match rows are
    // passed over.
    for (int step = 0; step <= files && !found; ++step) {
        if (files == 0) break;
        // Wraps in both directions. The extra addition is needed because % keeps the sign in C++:
        // with 3 files, index -1 gives 2 and index 3 gives 0.
        QTreeWidgetItem* file = results->topLevelItem(((fileIndex % files) + files) % files);
        const int next = rowIndex + (backwards ? -1 : 1);
        if (next >= 0 && next < file->childCount()) {
            found = file->child(next);
            break;
        }
        fileIndex += backwards ? -1 : 1;
        QTreeWidgetItem* nextFile = results->topLevelItem(((fileIndex % files) + files) % files);
        // Set just outside the next file's rows, so that the step enters at its last row backwards
        // or its first row forwards.
        rowIndex = backwards ? nextFile->childCount() : -1;
    }
    if (!found) return false;
    results->setCurrentItem(found);
    results->scrollToItem(found);
    return OpenItem(found);
}

bool TFindInFilesPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Escape hands the focus back through backToEditor but, unlike the close button, neither
        // stops the search nor hides the panel.
        if (key->key() == Qt::Key_Escape) {
            if (backToEditor) backToEditor();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter opens the current row in the results; in the fields and check boxes it starts
            // a search.
            if (watched == results) {
                (void)OpenCurrent();
                return true;
            }
            if (watched != results) {
                StartSearch();
                return true;
            }
        }
        // Down leads from a text field into the results, but only when there are rows; otherwise
        // the field handles the key itself.
        if (qobject_cast<QLineEdit*>(watched) && key->key() == Qt::Key_Down &&
            results->topLevelItemCount() > 0) {
            results->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillet
