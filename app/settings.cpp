// Reads and writes the settings file; every value is checked before it is used.
#include "app/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace quillet {
namespace {

// Backs a process-wide store with an INI file. Typed reads pass through Raw, writes through
// WriteRaw, and damaged_ ties the two together: the constructor, or a later Get that meets a bad
// value, sets it through NoteDamage, after which Raw withholds what the file holds and callers get
// their fallbacks. The next write copies the damaged file aside, starts an empty one and clears
// the flag. Lists of recent files and session documents are packed into colon-separated text
// entries and parsed back entry by entry.
std::unique_ptr<TSettingsStore>& ProcessStore() {
    static std::unique_ptr<TSettingsStore> store;
    return store;
}

constexpr const char* kRecentKey = "recent/files";
constexpr const char* kGeometryKey = "window/geometry";
constexpr const char* kSessionKey = "session/documents";
constexpr const char* kSessionCurrentKey = "session/current";

// A value of the expected type, or nothing: INI keeps everything as text, so "abc" where a number
// belongs is noticed here rather than read as 0.
std::optional<int> AsInt(const QVariant& value) {
    bool ok = false;
    // toInt also fails on an empty text and on a number too large for int, so both give nothing
    // instead of 0.
    const int number = value.toString().trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return number;
}

std::optional<bool> AsBool(const QVariant& value) {
    // A value set during this run can still be a real bool; one read from the INI file arrives as
    // text. " TRUE" is accepted, "yes" is not.
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1")) return true;
    if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
    return std::nullopt;
}

} // namespace

TSettingsStore::TSettingsStore(QString fileName) : fileName_(std::move(fileName)) {
    const QFileInfo info(fileName_);
    if (info.exists() && !info.isReadable()) NoteDamage(QStringLiteral("it cannot be read"));
    settings_ = std::make_unique<QSettings>(fileName_, QSettings::IniFormat);
    (void)settings_->allKeys(); // reads the file now, so that its status is known
    // AccessError counts only if the file was there, so a first start without a settings file is
    // not reported as damage.
    if (settings_->status() == QSettings::FormatError)
        NoteDamage(QStringLiteral("it is not a valid settings file"));
    else if (settings_->status() == QSettings::AccessError && info.exists())
        NoteDamage(QStringLiteral("it cannot be read"));
    // Every value is looked at now: one that is not usable makes the whole file count as damaged,
    // so the program never runs on half of the user's settings.
    if (!damaged_) {
        (void)Preferences();
        (void)RecentFiles();
        (void)WindowGeometry();
    }
}

// Defined here because the header only forward-declares QSettings, and unique_ptr needs the
// complete type to delete it.
TSettingsStore::~TSettingsStore() = default;

QString TSettingsStore::DefaultFileName() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is to be ignored, as the base directory rules say.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/quillet/quillet.conf");
}

TSettingsStore& TSettingsStore::Instance() {
    std::unique_ptr<TSettingsStore>& store = ProcessStore();
    if (!store) store = std::make_unique<TSettingsStore>(DefaultFileName());
    return *store;
}

// Destroys the store, so references taken from Instance() dangle and signal connections to it are
// gone; callers must fetch it again and reconnect. Changes held only in unsaved_ are lost too.
void TSettingsStore::Reopen() {
    ProcessStore().reset();
}

// Const, with mutable members behind it, because the const getters are what discover a bad value.
void TSettingsStore::NoteDamage(const QString& what) const {
    // The first cause wins: with a message waiting or already collected, later damage only sets
    // the flag.
    if (problem_ || reported_) {
        damaged_ = true;
        return;
    }
    damaged_ = true;
    // Both values go into one arg() call, which substitutes in a single pass, so a "%2" inside the
    // file name is not taken for a placeholder.
    problem_ =
        QStringLiteral(
            "The settings file \u201c%1\u201d is damaged: %2. The default settings are used; "
            "the file is kept as \u201c%1.damaged\u201d when a setting is next saved.")
            .arg(QDir::toNativeSeparators(fileName_), what)
            .toStdString();
}

std::optional<std::string> TSettingsStore::TakeLoadProblem() {
    if (reported_) return std::nullopt;
    // Set even when there was no problem: damage found after this call still switches to the
    // fallbacks but produces no message.
    reported_ = true;
    // exchange leaves problem_ empty; merely moving from the optional would leave it engaged with
    // a hollow string.
    return std::exchange(problem_, std::nullopt);
}

// True means the file may be replaced: there is nothing to keep, or a copy exists from earlier in
// this run.
bool TSettingsStore::KeepDamagedCopy() {
    if (copyKept_ || !QFile::exists(fileName_)) return true;
    const QString copy = fileName_ + QStringLiteral(".damaged");
    // QFile::copy refuses to overwrite, so a copy left by an earlier run has to go first.
    QFile::remove(copy);
    copyKept_ = QFile::copy(fileName_, copy);
    return copyKept_;
}

// unsaved_ is asked before the damage check, otherwise changes that could not be written would
// vanish while damaged_ is set. An invalid QVariant means "no value" to every caller.
QVariant TSettingsStore::Raw(const char* key) const {
    if (const auto kept = unsaved_.constFind(QLatin1String(key)); kept != unsaved_.cend())
        return *kept;
    if (damaged_) return {};
    return settings_->value(QLatin1String(key));
}

void TSettingsStore::WriteRaw(const char* key, const QVariant& value) {
    if (damaged_) {
        // Start over from an empty file, the damaged one kept beside it: what it held was not used.
        // A file that cannot even be copied is left alone; this run's changes then hold until it
        // ends.
        if (!KeepDamagedCopy()) {
            unsaved_.insert(QLatin1String(key), value);
            return;
        }
        // The old QSettings still holds the damaged file's values, so it is destroyed before the
        // file is removed and a new one is made on the same name.
        settings_.reset();
        QFile::remove(fileName_);
        settings_ = std::make_unique<QSettings>(fileName_, QSettings::IniFormat);
        damaged_ = false;
    }
    settings_->setValue(QLatin1String(key), value);
    // setValue changes only the copy in memory; sync writes it out now instead of at some later
    // point.
    settings_->sync();
}

// The header declares Get and Set without bodies, so only the types specialised here link: int,
// bool and QString.
template <> int TSettingsStore::Get(const TSettingKey<int>& key) const {
    const QVariant raw = Raw(key.key);
    if (!raw.isValid()) return key.fallback;
    const std::optional<int> value = AsInt(raw);
    // For kFontSize, limited to 6 to 96, a stored "200" marks the whole file damaged and gives 13;
    // from then on the other keys read as their fallbacks too.
    if (!value || *value < key.min || *value > key.max) {
        NoteDamage(QStringLiteral("the value of %1 is not usable").arg(QLatin1String(key.key)));
        return key.fallback;
    }
    return *value;
}

template <> bool TSettingsStore::Get(const TSettingKey<bool>& key) const {
    const QVariant raw = Raw(key.key);
    if (!raw.isValid()) return key.fallback;
    const std::optional<bool> value = AsBool(raw);
    if (!value) {
        NoteDamage(QStringLiteral("the value of %1 is not usable").arg(QLatin1String(key.key)));
        return key.fallback;
    }
    return *value;
}

template <> QString TSettingsStore::Get(const TSettingKey<QString>& key) const {
    const QVariant raw = Raw(key.key);
    if (!raw.isValid()) return key.fallback;
    // An unquoted comma in an INI value makes QSettings return a string list, so a hand-written
    // font name such as A, B ends up here as damage.
    if (raw.typeId() != QMetaType::QString) {
        NoteDamage(QStringLiteral("the value of %1 is not usable").arg(QLatin1String(key.key)));
        return key.fallback;
    }
    return raw.toString();
}

template <> void TSettingsStore::Set(const TSettingKey<int>& key, const int& value) {
    // Clamping keeps written values within what Get accepts: 200 for kFontSize is stored as 96. An
    // int key must therefore declare its limits, since the defaulted min and max are both 0.
    WriteRaw(key.key, std::clamp(value, key.min, key.max));
}

template <> void TSettingsStore::Set(const TSettingKey<bool>& key, const bool& value) {
    WriteRaw(key.key, value);
}

template <> void TSettingsStore::Set(const TSettingKey<QString>& key, const QString& value) {
    WriteRaw(key.key, value);
}

// A bad value met halfway leaves the fields read before it as stored and the later ones at their
// fallbacks; the constructor's trial call finds it first, so callers get one consistent set. A new
// preference needs a line here and in SetPreferences.
TPreferences TSettingsStore::Preferences() const {
    using namespace settings_keys;
    TPreferences p;
    p.fontFamily = Get(kFontFamily);
    // A blank family name is replaced without counting as damage.
    if (p.fontFamily.trimmed().isEmpty()) p.fontFamily = kFontFamily.fallback;
    p.fontSize = Get(kFontSize);
    p.zoom = Get(kZoom);
    p.tabWidth = Get(kTabWidth);
    p.insertSpaces = Get(kInsertSpaces);
    p.tabIndent = Get(kTabIndent);
    p.smartHome = Get(kSmartHome);
    p.smartTabs = Get(kSmartTabs);
    p.autoIndent = Get(kAutoIndent);
    p.autoClose = Get(kAutoClose);
    p.smartIndent = Get(kSmartIndent);
    p.showWhitespace = Get(kShowWhitespace);
    p.highlightCurrentLine = Get(kHighlightCurrentLine);
    p.rightMargin = Get(kRightMargin);
    p.rightMarginColumn = Get(kRightMarginColumn);
    p.lineNumbers = Get(kLineNumbers);
    p.restoreSession = Get(kRestoreSession);
    p.wordWrap = Get(kWordWrap);
    p.wrapAtRightMargin = Get(kWrapAtRightMargin);
    p.wrapIndent = Get(kWrapIndent);
    return p;
}

void TSettingsStore::SetPreferences(const TPreferences& p) {
    using namespace settings_keys;
    const TPreferences old = Preferences();
    if (old == p) return;
    // Only what changed is written, so a file holds just the user's own choices.
    auto put = [this](const auto& key, const auto& oldValue, const auto& newValue) {
        // The comparison is with the value in force, not with the fallback: changing the tab width
        // from 8 to 4 and back to 8 leaves an explicit 8 in the file.
        if (oldValue != newValue) Set(key, newValue);
    };
    put(kFontFamily, old.fontFamily, p.fontFamily);
    put(kFontSize, old.fontSize, p.fontSize);
    put(kZoom, old.zoom, p.zoom);
    put(kTabWidth, old.tabWidth, p.tabWidth);
    put(kInsertSpaces, old.insertSpaces, p.insertSpaces);
    put(kTabIndent, old.tabIndent, p.tabIndent);
    put(kSmartHome, old.smartHome, p.smartHome);
    put(kSmartTabs, old.smartTabs, p.smartTabs);
    put(kAutoIndent, old.autoIndent, p.autoIndent);
    put(kAutoClose, old.autoClose, p.autoClose);
    put(kSmartIndent, old.smartIndent, p.smartIndent);
    put(kShowWhitespace, old.showWhitespace, p.showWhitespace);
    put(kHighlightCurrentLine, old.highlightCurrentLine, p.highlightCurrentLine);
    put(kRightMargin, old.rightMargin, p.rightMargin);
    put(kRightMarginColumn, old.rightMarginColumn, p.rightMarginColumn);
    put(kLineNumbers, old.lineNumbers, p.lineNumbers);
    put(kRestoreSession, old.restoreSession, p.restoreSession);
    put(kWordWrap, old.wordWrap, p.wordWrap);
    put(kWrapAtRightMargin, old.wrapAtRightMargin, p.wrapAtRightMargin);
    put(kWrapIndent, old.wrapIndent, p.wrapIndent);
    // Sent once, after the last put, so receivers that read the preferences see the complete new
    // set.
    emit PreferencesChanged();
}

std::vector<TRecentFile> TSettingsStore::RecentFiles() const {
    std::vector<TRecentFile> files;
    const QVariant raw = Raw(kRecentKey);
    if (!raw.isValid()) return files;
    // Each entry is "line:path"; the path is kept as percent-encoded bytes, since a file name
    // need not be UTF-8.
    for (const QString& entry : raw.toStringList()) {
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        bool ok = false;
        const int line = colon > 0 ? entry.left(colon).toInt(&ok) : 0;
        const QByteArray path = QByteArray::fromPercentEncoding(entry.mid(colon + 1).toLatin1());
        if (!ok || line < 1 || path.isEmpty()) continue;
        files.push_back({path.toStdString(), line});
        // Only accepted entries count towards the limit.
        if (int(files.size()) == kRecentLimit) break;
    }
    return files;
}

// Percent-encoding turns a colon in a path into %3A, so the first colon of an entry is always the
// separator; "/" is exempt and stays readable.
void TSettingsStore::WriteRecentFiles(const std::vector<TRecentFile>& files) {
    QStringList entries;
    for (const TRecentFile& f : files)
        entries << QString::number(f.line) + QLatin1Char(':') +
                       QString::fromLatin1(
                           QByteArray::fromStdString(f.path).toPercentEncoding("/"));
    WriteRaw(kRecentKey, entries);
    emit RecentFilesChanged();
}

void TSettingsStore::AddRecentFile(const TRecentFile& file) {
    std::vector<TRecentFile> files = RecentFiles();
    // Matching by path alone lets the new entry replace the old one together with its line.
    std::erase_if(files, [&](const TRecentFile& f) { return f.path == file.path; });
    files.insert(files.begin(), file);
    if (int(files.size()) > kRecentLimit) files.resize(kRecentLimit);
    WriteRecentFiles(files);
}

void TSettingsStore::RemoveRecentFile(const std::string& path) {
    std::vector<TRecentFile> files = RecentFiles();
    const std::size_t before = files.size();
    std::erase_if(files, [&](const TRecentFile& f) { return f.path == path; });
    // An unknown path causes neither a write nor a signal.
    if (files.size() == before) return;
    WriteRecentFiles(files);
}

TSession TSettingsStore::Session() const {
    TSession session;
    const QVariant raw = Raw(kSessionKey);
    if (!raw.isValid()) return session;
    // Each entry is "line:column:flags:path", the path absolute and percent-encoded as in the
    // recent list; "w" among the flags keeps word wrap on. Entries without flags
    // ("line:column:path") are read too: a path starts with "/", flags never do.
    for (const QString& entry : raw.toStringList()) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        if (parts.size() < 3) continue;
        bool lineOk = false, columnOk = false;
        const int line = parts[0].toInt(&lineOk);
        const int column = parts[1].toInt(&columnOk);
        // "3:7:w:/a.txt" has flags and its path is field 3; "3:7:/a.txt" has none and its path is
        // field 2. Taking the section to the end keeps any raw colon in the path.
        const bool flagged = parts.size() >= 4 && !parts[2].startsWith(QLatin1Char('/'));
        const QByteArray path = QByteArray::fromPercentEncoding(
            entry.section(QLatin1Char(':'), flagged ? 3 : 2).toLatin1());
        if (!lineOk || !columnOk || line < 1 || column < 1 || path.isEmpty()) continue;
        const bool wrap = flagged && parts[2].contains(QLatin1Char('w'));
        session.documents.push_back({path.toStdString(), line, column, wrap});
    }
    // An index that is missing, not a number or outside the accepted documents leaves current at
    // 0, without counting as damage.
    if (const std::optional<int> current = AsInt(Raw(kSessionCurrentKey)))
        if (*current >= 0 && *current < int(session.documents.size())) session.current = *current;
    return session;
}

// The flags field is written even when empty, as in "3:7::/a.txt", which Session still reads as
// four parts.
void TSettingsStore::SetSession(const TSession& session) {
    QStringList entries;
    for (const TSessionDocument& d : session.documents)
        entries << QString::number(d.line) + QLatin1Char(':') + QString::number(d.column) +
                       QLatin1Char(':') + (d.wordWrap ? QStringLiteral("w") : QString()) +
                       QLatin1Char(':') +
                       QString::fromLatin1(
                           QByteArray::fromStdString(d.path).toPercentEncoding("/"));
    WriteRaw(kSessionKey, entries);
    WriteRaw(kSessionCurrentKey, session.current);
}

QByteArray TSettingsStore::WindowGeometry() const {
    const QVariant raw = Raw(kGeometryKey);
    // A missing value or one of another type gives an empty array, not damage.
    return raw.typeId() == QMetaType::QByteArray ? raw.toByteArray() : QByteArray();
}

void TSettingsStore::SetWindowGeometry(const QByteArray& geometry) {
    WriteRaw(kGeometryKey, geometry);
}

} // namespace quillet
