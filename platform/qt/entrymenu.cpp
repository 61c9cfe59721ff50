// Menus of the control's own entries: a QMenu built from the entries, shown without waiting, whose
// choice reaches the control from the event loop.
#include "platform/qt/canvas.h"
#include "platform/qt/eventguard.h"
#include "platform/qt/hostwidget.h"

#include <QAction>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace quillet {

namespace {

constexpr int kIconSize = 16;

QIcon EntryIcon(const std::function<void(TCanvas&, const TRect&)>& draw, const QPalette& palette) {
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::white);
    {
        QPainter painter(&pixmap);
        TQtCanvas canvas(painter, {0, 0, kIconSize, kIconSize}, palette);
        draw(canvas, {0, 0, kIconSize, kIconSize});
    }
    return QIcon(pixmap);
}

} // namespace

bool QuilletHostWidget::PopupEntries(TPoint clientPoint, std::vector<TMenuEntry> entries,
                                     std::function<void(int index)> chosen) {
    // A new menu replaces an open one, whose choice is then never reported.
    if (entryMenu_) {
        QMenu* old = entryMenu_;
        entryMenu_ = nullptr;
        old->disconnect();
        for (QAction* action : old->actions())
            action->disconnect();
        old->close();
        old->deleteLater();
    }
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto callback = std::make_shared<std::function<void(int)>>(std::move(chosen));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TMenuEntry& entry = entries[i];
        if (entry.caption == "-") {
            menu->addSeparator();
            continue;
        }
        // An ampersand in the text is shown, not taken as a mnemonic.
        QString text = QString::fromUtf8(entry.caption.data(), qsizetype(entry.caption.size()));
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = menu->addAction(text);
        action->setEnabled(entry.enabled);
        if (entry.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (entry.drawIcon) action->setIcon(EntryIcon(entry.drawIcon, palette()));
        const int index = int(i);
        connect(action, &QAction::triggered, this, [callback, index] {
            if (*callback) CatchAtEventBoundary([&] { (*callback)(index); });
        });
    }
    entryMenu_ = menu;
    const TPoint at = ClientToScreen(clientPoint);
    menu->popup(QPoint(at.x, at.y));
    return true;
}

QMenu* QuilletHostWidget::EntryMenu() const {
    return entryMenu_.data();
}

} // namespace quillet
