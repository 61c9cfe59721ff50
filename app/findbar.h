// The find bar docked under the editor: search field with options, replace row, go-to-line row,
// a quiet status note; the search itself is the editor's find session.
#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

#include "editor/SynEditFindSession.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace quillet {

class TSynEdit;

class TFindBar final : public QWidget {
    Q_OBJECT

public:
    // focusOnClose gets the keyboard focus back when the bar closes (the editor's window).
    TFindBar(TSynEdit& edit, QWidget& focusOnClose, QWidget* parent = nullptr);
    ~TFindBar() override;

    // Shows the search row (OpenFind) or the search and replace rows (OpenReplace), with the
    // field prefilled from the selection or the word at the caret.
    void OpenFind();
    void OpenReplace();
    void OpenGoToLine();
    // Hides the bar and gives the focus back to the editor.
    void Close();
    // The next or previous match of the last search; opens the bar when there was none yet.
    void FindNext();
    void FindPrevious();
    void Replace();
    void ReplaceAll();
    // Moves the caret to the `line` or `line:column` in the go-to field; false when unreadable.
    bool GoToLine();

    // Runs the match count to its end at once (the bar counts in timer steps otherwise).
    void FinishCount();
    [[nodiscard]] QString StatusText() const;
    [[nodiscard]] bool StatusIsError() const { return statusIsError_; }
    [[nodiscard]] TSynEditFindSession& Session() { return *session_; }
    // Searches `edit` from now on (the window's current document), with the same pattern and
    // options; the marks of all matches move with it.
    void SetEdit(TSynEdit& edit, QWidget& focusOnClose);

    QLineEdit* findEdit = nullptr;
    QLineEdit* replaceEdit = nullptr;
    QLineEdit* gotoEdit = nullptr;
    QCheckBox* caseBox = nullptr;
    QCheckBox* wordsBox = nullptr;
    QCheckBox* regexBox = nullptr;
    QCheckBox* acrossBox = nullptr;
    QToolButton* previousButton = nullptr;
    QToolButton* nextButton = nullptr;
    QToolButton* replaceButton = nullptr;
    QToolButton* replaceAllButton = nullptr;
    QToolButton* closeButton = nullptr;
    QLabel* status = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Open(bool withReplace);
    // The next (or previous) match; the bar opens when there is nothing to search for yet.
    void Step(bool backwards);
    void PatternEdited();
    void OptionsChanged();
    // Takes the fields into the session; false (with the reason shown) when nothing can be
    // searched.
    bool TakeFields();
    void ShowResult(TSynFindResult result, bool backwards);
    void ShowNote(const QString& note);
    void ShowError(const QString& message);
    void RestartCount();
    void CountStep();
    void UpdateStatus();

    TSynEdit* edit_;
    QWidget* focusOnClose_;
    std::unique_ptr<TSynEditFindSession> session_;
    QWidget* findRow_ = nullptr;
    QWidget* replaceRow_ = nullptr;
    QWidget* gotoRow_ = nullptr;
    QTimer countTimer_;
    QString note_;
    bool statusIsError_ = false;
};

} // namespace quillet
