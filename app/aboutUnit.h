// The About window: name, version, description, licence and credits on tabbed pages.
#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace quillet {

class TAboutForm : public QWidget {
    Q_OBJECT

public:
    explicit TAboutForm(QWidget* parent = nullptr);

    // Makes the window visible and brings it to the front, keeping the page last selected.
    void ShowInFront();

    QPushButton* btnClose = nullptr;
    QPushButton* btnWebSiteJump = nullptr;
    QLabel* Image1 = nullptr; // licence emblem
    QLabel* Image2 = nullptr; // the toolkit
    QLabel* Image3 = nullptr; // the product
    QLabel* Image4 = nullptr; // the maker
    QLabel* Label2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QPlainTextEdit* Memo3 = nullptr;
    QPlainTextEdit* Memo4 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QWidget* TabSheet5 = nullptr;
    QWidget* TabSheet6 = nullptr;

public slots:
    // Hides the window; it lives until the program ends.
    void btnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace quillet
