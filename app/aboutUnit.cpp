// The About window, built in code; pictures and texts are Quillet's own.
#include "app/aboutUnit.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/images.h"

namespace quillet {
namespace {

// Builds a fixed-size tool window whose tabbed pages hold bundled pictures and read-only texts,
// with two buttons below them. The constructor makes the whole widget tree once through the
// helpers Page, Picture and Memo, and Qt's parent links then own it. Both buttons and a plain
// Escape end in btnCloseClick, which only hides the form, so the selected tab survives until
// ShowInFront is called again. Every show that the program itself causes passes through showEvent,
// which centres the window on its screen.
constexpr int kWidth = 633;
constexpr int kHeight = 540;
// Also the top edge of the buttons: 488 + 47 = 535, which leaves 5 of the window's 540 pixels
// below them.
constexpr int kPagesHeight = 488;
constexpr int kButtonWidth = 127;
constexpr int kButtonHeight = 47;
constexpr int kMakerImageHeight = 368;
constexpr int kLicenseTextHeight = 60;

const char* const kMakerText =
    "Quillet is written by a small team of volunteers who wanted an editor that starts at once, "
    "shows code clearly and stays out of the way.\n\n"
    "News, sources and the place to report problems:\n"
    "https://quillet.example.org";

const char* const kAboutText =
    "Quillet 0.0.1\n\n"
    "A small, fast and simple text editor for developers, with syntax highlighting for sixteen "
    "languages, code folding, column selection and a Run command that starts your program on the "
    "file in a terminal.\n\n"
    "Quillet is in the public domain.";

const char* const kLicenseText =
    "To the extent possible under law, the Quillet Project and the Quillet developers "
    "<developers@quillet.example.org> have dedicated all copyright in Quillet to the public domain "
    "worldwide. 2024.";

const char* const kContributorsText =
    "Project lead: the Quillet developers <developers@quillet.example.org>\n\n"
    "Thanks to the Qt community, whose toolkit draws every window of Quillet, and to everyone who "
    "sent a report, a patch or a kind word.";

QPlainTextEdit* Memo(QWidget* parent, const char* name, const char* text) {
    auto* memo = new QPlainTextEdit(QString::fromUtf8(text), parent);
    memo->setObjectName(QLatin1String(name));
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return memo;
}

QLabel* Picture(QWidget* parent, const char* name, const char* fileName) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(BundledPicture(QLatin1String(fileName)));
    // A label asks for at least its pixmap's size. This minimum and the Ignored policy lift that
    // demand, so a large picture cannot push the page's other widgets out; it is cut at the
    // label's edge, not scaled.
    label->setMinimumSize(1, 1);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    return label;
}

// The page starts without a parent and belongs to the tab widget only after addTab, so every page
// made here has to be added.
QWidget* Page(const char* name) {
    auto* page = new QWidget();
    page->setObjectName(QLatin1String(name));
    // Makes the page paint its own background from its palette, which it inherits from the form
    // once it is inside the tab widget.
    page->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return page;
}

} // namespace

TAboutForm::TAboutForm(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(kWidth, kHeight);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(0, 0, kWidth, kPagesHeight);

    TabSheet1 = Page("TabSheet1");
    Image2 = Picture(TabSheet1, "Image2", "about_toolkit.png");
    TabSheet1->layout()->addWidget(Image2);

    TabSheet5 = Page("TabSheet5");
    Image3 = Picture(TabSheet5, "Image3", "about_product.png");
    Label2 = new QLabel(QStringLiteral("Quillet 0.0.1 \u2014 Quillet Project"), TabSheet5);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    TabSheet5->layout()->addWidget(Image3);
    TabSheet5->layout()->addWidget(Label2);

    TabSheet6 = Page("TabSheet6");
    Image4 = Picture(TabSheet6, "Image4", "about_maker.png");
    // Replaces the free sizing that Picture sets up: the image keeps 368 pixels and the memo below
    // it gets whatever height the page has left.
    Image4->setFixedHeight(kMakerImageHeight);
    Image4->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    Image4->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Memo4 = Memo(TabSheet6, "Memo4", kMakerText);
    TabSheet6->layout()->addWidget(Image4);
    TabSheet6->layout()->addWidget(Memo4);

    TabSheet2 = Page("TabSheet2");
    Memo1 = Memo(TabSheet2, "Memo1", kAboutText);
    TabSheet2->layout()->addWidget(Memo1);

    TabSheet3 = Page("TabSheet3");
    Image1 = Picture(TabSheet3, "Image1", "about_license.png");
    Memo2 = Memo(TabSheet3, "Memo2", kLicenseText);
    // With the text held at 60 pixels, the picture above it takes the rest of the page.
    Memo2->setFixedHeight(kLicenseTextHeight);
    TabSheet3->layout()->addWidget(Image1);
    TabSheet3->layout()->addWidget(Memo2);

    TabSheet4 = Page("TabSheet4");
    Memo3 = Memo(TabSheet4, "Memo3", kContributorsText);
    TabSheet4->layout()->addWidget(Memo3);

    // The order of these calls is the order of the tabs, which does not follow the numbers in the
    // member names. Each call also hands the page over to the tab widget.
    PageControl1->addTab(TabSheet1, QStringLiteral("Qt"));
    PageControl1->addTab(TabSheet5, QStringLiteral("Quillet"));
    PageControl1->addTab(TabSheet6,
                         QString::fromUtf8("\xE9\xB9\x85\xE6\xAF\x9B\xE7\xAC\x94 Quillet Project"));
    PageControl1->addTab(TabSheet2, QStringLiteral("About"));
    PageControl1->addTab(TabSheet3, QStringLiteral("License"));
    PageControl1->addTab(TabSheet4, QStringLiteral("Contributers"));
    // Set only here, so the third tab greets the user the first time and later shows keep the tab
    // last used.
    PageControl1->setCurrentWidget(TabSheet6);

    btnWebSiteJump = new QPushButton(QStringLiteral("Go to website"), this);
    btnWebSiteJump->setObjectName(QStringLiteral("btnWebSiteJump"));
    btnWebSiteJump->setGeometry(2, kPagesHeight, kButtonWidth, kButtonHeight);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Mirrors the left button's margin of 2: 504 + 127 = 631, and the window is 633 wide.
    btnClose->setGeometry(504, kPagesHeight, kButtonWidth, kButtonHeight);
    // Both buttons only hide the window; no web page is opened.
    connect(btnWebSiteJump, &QPushButton::clicked, this, &TAboutForm::btnCloseClick);
    connect(btnClose, &QPushButton::clicked, this, &TAboutForm::btnCloseClick);

    // The two calls form one chain, pages, Close, website, so the second must start at the widget
    // where the first ended. Without them focus would follow creation order and reach the website
    // button before Close.
    setTabOrder(PageControl1, btnClose);
    setTabOrder(btnClose, btnWebSiteJump);
}

void TAboutForm::btnCloseClick() {
    hide();
}

void TAboutForm::keyPressEvent(QKeyEvent* event) {
    // Escape closes it as it closes a dialog; the pages leave the key to the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        btnCloseClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

// show comes first because a hidden window can be neither raised nor activated. For a window
// already visible it sends no new show event, so a window the user has moved stays where it is.
void TAboutForm::ShowInFront() {
    show();
    raise();
    activateWindow();
}

void TAboutForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored; centring then would undo the user's placement.
    if (event->spontaneous()) return;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // For an available area of 1920 by 1040 at the origin the centre is (959, 519); less (316,
    // 270) the window lands at (643, 249).
    move(area.center() - QPoint(width() / 2, height() / 2));
}

} // namespace quillet
