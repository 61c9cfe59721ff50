// Clipboard exchange through Qt; the primary selection can be offered lazily, so that selecting
// text costs nothing until another program asks for it. Plain text travels as the exact bytes
// the editor holds (invalid UTF-8 and NUL included), never through a QString.
#include "platform/qt/clipboard.h"
#include "platform/qt/eventguard.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QString>
#include <QStringList>

namespace quillet {
namespace {

// Publishes data to the two clipboard modes and reads it back as bytes. Data goes out either at
// once, through Put, or lazily, through SetProvider, whose mime object calls the provider when a
// format is first requested. Both record what was handed over in owned_, indexed by clipboard
// type; a ticket of 0 marks data put at once. Later calls compare that record with Qt's current
// data, to tell whether this process still owns the mode before they extend, read or clear it.
QClipboard::Mode ModeOf(TClipboardType type) {
    return type == ctPrimarySelection ? QClipboard::Selection : QClipboard::Clipboard;
}

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QByteArray ToBytes(std::string_view bytes) {
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// The plain text goes out a second time under this name. On X11 Qt reads "text/plain" through a
// QString (mending invalid UTF-8, dropping a final NUL); this name it hands over as sent.
constexpr std::string_view kRawTextMimeType = "text/plain;charset=utf-8";

// Offers a fixed list of formats and asks the provider for the bytes on the first request.
class TLazyMimeData final : public QMimeData {
public:
    TLazyMimeData(std::vector<std::string> mimeTypes, TClipboardProvider provider)
        : mimeTypes_(std::move(mimeTypes)), provider_(std::move(provider)) {}

    [[nodiscard]] QStringList formats() const override {
        QStringList list;
        for (const std::string& type : mimeTypes_) {
            list << QString::fromStdString(type);
            if (type == kPlainTextMimeType) list << ToQString(kRawTextMimeType);
        }
        return list;
    }
    // Answers from the list of names alone, so asking what is offered does not run the provider.
    [[nodiscard]] bool hasFormat(const QString& mimeType) const override {
        return formats().contains(mimeType, Qt::CaseInsensitive);
    }

protected:
    [[nodiscard]] QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        (void)type;
        if (!contents_ && provider_) contents_ = provider_();
        if (!contents_) return {};
        const std::string name = mimeType.toStdString();
        const std::string* bytes =
            contents_->Find(name == kRawTextMimeType ? kPlainTextMimeType : name);
        if (!bytes) return {};
        return ToBytes(*bytes);
    }

private:
    std::vector<std::string> mimeTypes_;
    TClipboardProvider provider_;
    mutable std::optional<TClipboardContents> contents_;
};

} // namespace

// The caller owns the returned object until it passes it on, as Put does to the clipboard.
QMimeData* MakeMimeData(const TClipboardContents& contents) {
    auto* mime = new QMimeData();
    for (const auto& [type, bytes] : contents.formats) {
        mime->setData(ToQString(type), ToBytes(bytes));
        if (type == kPlainTextMimeType) mime->setData(ToQString(kRawTextMimeType), ToBytes(bytes));
    }
    return mime;
}

// The QPointer turns null when Qt deletes the object, so a later object at the same address is not
// mistaken for ours.
bool TQtClipboard::StillOwned(TClipboardType type) const {
    const TOwned& owned = owned_[type];
    return owned.mime && QGuiApplication::clipboard()->mimeData(ModeOf(type)) == owned.mime.data();
}

void TQtClipboard::Put(TClipboardType type, TClipboardContents contents) {
    QMimeData* mime = MakeMimeData(contents);
    // Recorded before the hand-over, so code that runs during setMimeData already finds the new
    // record.
    owned_[type] = TOwned{mime, std::move(contents), 0};
    QGuiApplication::clipboard()->setMimeData(mime, ModeOf(type)); // takes ownership
}

void TQtClipboard::Clear(TClipboardType type) {
    owned_[type] = TOwned{};
    QGuiApplication::clipboard()->clear(ModeOf(type));
}

void TQtClipboard::SetText(TClipboardType type, std::string_view utf8) {
    TClipboardContents contents =
        StillOwned(type) && owned_[type].ticket == 0 ? owned_[type].contents : TClipboardContents{};
    contents.Set(kPlainTextMimeType, std::string(utf8));
    Put(type, std::move(contents));
}

void TQtClipboard::SetFormat(TClipboardType type, std::string_view mimeType,
                             std::string_view bytes) {
    TClipboardContents contents =
        StillOwned(type) && owned_[type].ticket == 0 ? owned_[type].contents : TClipboardContents{};
    contents.Set(mimeType, std::string(bytes));
    Put(type, std::move(contents));
}

bool TQtClipboard::HasFormat(TClipboardType type, std::string_view mimeType) const {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData(ModeOf(type));
    if (!mime) return false;
    if (mimeType == kPlainTextMimeType) return mime->hasText();
    return mime->hasFormat(ToQString(mimeType));
}

std::optional<std::string> TQtClipboard::GetText(TClipboardType type) const {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData(ModeOf(type));
    if (!mime || !mime->hasText()) return std::nullopt;
    // Ours holds the bytes as put; another program's are exact only under the raw name.
    const QString raw = ToQString(kRawTextMimeType);
    const QByteArray bytes =
        mime->data(!StillOwned(type) && mime->hasFormat(raw) ? raw : ToQString(kPlainTextMimeType));
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

std::optional<std::string> TQtClipboard::GetFormat(TClipboardType type,
                                                   std::string_view mimeType) const {
    if (mimeType == kPlainTextMimeType) return GetText(type);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData(ModeOf(type));
    const QString format = ToQString(mimeType);
    if (!mime || !mime->hasFormat(format)) return std::nullopt;
    const QByteArray bytes = mime->data(format);
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// Each request to another program waits up to the toolkit's own timeout (5 s on X11) and comes
// back empty when the owner does not answer; an empty answer after this long was no answer.
constexpr qint64 kNoAnswerMs = 2000;

TClipboardRead TQtClipboard::Read(TClipboardType type,
                                  const std::vector<std::string>& mimeTypes) const {
    TClipboardRead read;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData(ModeOf(type));
    if (!mime) return read;
    // The formats on offer: one request, whose list the toolkit keeps once it has one, so the
    // checks below ask nothing more. Without an owner it comes back at once.
    QElapsedTimer waited;
    waited.start();
    if (mime->formats().isEmpty()) {
        read.answered = waited.elapsed() < kNoAnswerMs;
        return read;
    }
    const bool ours = StillOwned(type);
    for (const std::string& wanted : mimeTypes) {
        QString format;
        if (wanted == kPlainTextMimeType) {
            if (!mime->hasText()) continue;
            // Ours holds the bytes as put; another program's are exact only under the raw name.
            const QString raw = ToQString(kRawTextMimeType);
            format = !ours && mime->hasFormat(raw) ? raw : ToQString(kPlainTextMimeType);
        } else {
            format = ToQString(wanted);
            if (!mime->hasFormat(format)) continue;
        }
        waited.restart();
        const QByteArray bytes = mime->data(format);
        if (bytes.isEmpty() && waited.elapsed() >= kNoAnswerMs) {
            read.answered = false;
            return read;
        }
        read.contents.Set(wanted, std::string(bytes.constData(), std::size_t(bytes.size())));
    }
    return read;
}

TClipboardTicket TQtClipboard::SetProvider(TClipboardType type, std::vector<std::string> mimeTypes,
                                           TClipboardProvider provider) {
    // Tickets start at 1, which keeps 0 free for data without a provider.
    const TClipboardTicket ticket = nextTicket_++;
    auto* mime = new TLazyMimeData(std::move(mimeTypes), std::move(provider));
    // The contents stay empty here, since the bytes come from the provider.
    owned_[type] = TOwned{mime, {}, ticket};
    QGuiApplication::clipboard()->setMimeData(mime, ModeOf(type));
    return ticket;
}

void TQtClipboard::ReleaseProvider(TClipboardType type, TClipboardTicket ticket) {
    // A ticket from an earlier provider is ignored: if ticket 1 was replaced by ticket 2,
    // releasing 1 leaves the newer offer alone.
    if (ticket == 0 || owned_[type].ticket != ticket) return;
    // Must be read before the record is reset, because StillOwned compares against it.
    const bool owned = StillOwned(type);
    owned_[type] = TOwned{};
    // Cleared only when still ours; otherwise this would wipe what another program has since put
    // there.
    if (owned) QGuiApplication::clipboard()->clear(ModeOf(type));
}

void TQtClipboard::WhenOwnerAnswers(TClipboardType type, std::function<void(bool answered)> then) {
    if (!StillOwned(type) && !probeTried_) {
        probeTried_ = true;
        probe_ = TClipboardAnswerProbe::Create();
    }
    if (StillOwned(type) || !probe_) {
        then(true);
        return;
    }
    probe_->Ask(type == ctPrimarySelection, [then = std::move(then)](bool answered) {
        // Also from the event loop, where nothing else would report it.
        try {
            then(answered);
        } catch (const std::exception& e) {
            ReportEventError(e.what());
        }
    });
}

bool TQtClipboard::Supports(TClipboardType type) const {
    return type == ctClipboard || QGuiApplication::clipboard()->supportsSelection();
}

} // namespace quillet
