// The user's preferences, recent files and window geometry, kept between runs in one file.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSettings;

namespace quillet {

// One stored value: its key in the file, its type and the value used when the file has none.
// Every preference is declared as one of these in settings_keys, read with TSettingsStore::Get
// and written with TSettingsStore::Set; a value of the wrong type or out of [min, max] counts as
// damage and gives the fallback.
template <typename T> struct TSettingKey {
    const char* key;
    T fallback;
    T min{};
    T max{};
};

namespace settings_keys {
// The fallbacks are the editor as it is without any file: a user who changes nothing gets it.
inline const TSettingKey<QString> kFontFamily{"editor/fontFamily", QStringLiteral("Courier New")};
inline const TSettingKey<int> kFontSize{"editor/fontSize", 13, 6, 96};
// Zoom steps over the font size; 0 is the chosen size itself.
inline const TSettingKey<int> kZoom{"editor/zoom", 0, -20, 40};
inline const TSettingKey<int> kTabWidth{"editor/tabWidth", 8, 1, 32};
inline const TSettingKey<bool> kInsertSpaces{"editor/insertSpaces", true};
inline const TSettingKey<bool> kTabIndent{"editor/tabIndentsSelection", true};
inline const TSettingKey<bool> kSmartHome{"editor/smartHome", false};
// Tab aligns to the words of the line above (the editor's own behaviour); off, it goes to the
// next tab stop, as one indent unit in most editors.
inline const TSettingKey<bool> kSmartTabs{"editor/smartTabs", true};
inline const TSettingKey<bool> kAutoIndent{"editor/autoIndent", true};
// Typing aids, off so that typing and Enter insert only what was typed.
inline const TSettingKey<bool> kAutoClose{"editor/autoClose", false};
inline const TSettingKey<bool> kSmartIndent{"editor/smartIndent", false};
inline const TSettingKey<bool> kShowWhitespace{"editor/showWhitespace", false};
inline const TSettingKey<bool> kHighlightCurrentLine{"editor/highlightCurrentLine", false};
inline const TSettingKey<bool> kRightMargin{"editor/rightMargin", true};
inline const TSettingKey<int> kRightMarginColumn{"editor/rightMarginColumn", 80, 1, 1000};
inline const TSettingKey<bool> kLineNumbers{"editor/lineNumbers", true};
// The documents open at exit come back at the next start without files named.
inline const TSettingKey<bool> kRestoreSession{"session/restore", true};
// Word wrap for documents as they open (View > Word Wrap changes the open one only).
inline const TSettingKey<bool> kWordWrap{"editor/wordWrap", false};
inline const TSettingKey<bool> kWrapAtRightMargin{"editor/wrapAtRightMargin", false};
inline const TSettingKey<bool> kWrapIndent{"editor/wrapIndent", true};
} // namespace settings_keys

// The preferences the Preferences window edits, as one value; read and written together.
struct TPreferences {
    QString fontFamily = settings_keys::kFontFamily.fallback;
    int fontSize = settings_keys::kFontSize.fallback;
    int zoom = settings_keys::kZoom.fallback;
    int tabWidth = settings_keys::kTabWidth.fallback;
    bool insertSpaces = settings_keys::kInsertSpaces.fallback;
    bool tabIndent = settings_keys::kTabIndent.fallback;
    bool smartHome = settings_keys::kSmartHome.fallback;
    bool smartTabs = settings_keys::kSmartTabs.fallback;
    bool autoIndent = settings_keys::kAutoIndent.fallback;
    bool autoClose = settings_keys::kAutoClose.fallback;
    bool smartIndent = settings_keys::kSmartIndent.fallback;
    bool showWhitespace = settings_keys::kShowWhitespace.fallback;
    bool highlightCurrentLine = settings_keys::kHighlightCurrentLine.fallback;
    bool rightMargin = settings_keys::kRightMargin.fallback;
    int rightMarginColumn = settings_keys::kRightMarginColumn.fallback;
    bool lineNumbers = settings_keys::kLineNumbers.fallback;
    bool restoreSession = settings_keys::kRestoreSession.fallback;
    bool wordWrap = settings_keys::kWordWrap.fallback;
    bool wrapAtRightMargin = settings_keys::kWrapAtRightMargin.fallback;
    bool wrapIndent = settings_keys::kWrapIndent.fallback;
    friend bool operator==(const TPreferences&, const TPreferences&) = default;
};

// A file in File > Open Recent, with the line the caret was on.
struct TRecentFile {
    std::string path; // bytes, as the system names the file
    int line = 1;
    friend bool operator==(const TRecentFile&, const TRecentFile&) = default;
};

// A document of the session kept for the next start: its file and the caret (1-based).
struct TSessionDocument {
    std::string path; // bytes, as the system names the file
    int line = 1;
    int column = 1;
    bool wordWrap = false;
    friend bool operator==(const TSessionDocument&, const TSessionDocument&) = default;
};

// The documents open when the window last closed, in tab order, and the current one's index.
struct TSession {
    std::vector<TSessionDocument> documents;
    int current = 0;
    friend bool operator==(const TSession&, const TSession&) = default;
};

// The one settings file of the program, shared by every window. It is read once when the store
// is made; every change is written at once. A file that cannot be read or is damaged leaves the
// defaults in force, is kept aside as "<file>.damaged" before anything is written over it, and
// gives one message (TakeLoadProblem).
class TSettingsStore final : public QObject {
    Q_OBJECT

public:
    static constexpr int kRecentLimit = 10;

    explicit TSettingsStore(QString fileName);
    ~TSettingsStore() override;

    // $XDG_CONFIG_HOME/quillet/quillet.conf, or ~/.config/quillet/quillet.conf.
    [[nodiscard]] static QString DefaultFileName();
    // The store of this process; made on first use from DefaultFileName().
    [[nodiscard]] static TSettingsStore& Instance();
    // Drops the store of this process and reads the file again on next use, as a new start does.
    static void Reopen();

    [[nodiscard]] const QString& FileName() const { return fileName_; }

    template <typename T> [[nodiscard]] T Get(const TSettingKey<T>& key) const;
    template <typename T> void Set(const TSettingKey<T>& key, const T& value);

    [[nodiscard]] TPreferences Preferences() const;
    // Writes what differs and tells every window (PreferencesChanged).
    void SetPreferences(const TPreferences& preferences);

    [[nodiscard]] std::vector<TRecentFile> RecentFiles() const;
    // Puts the file first (once), keeping kRecentLimit entries.
    void AddRecentFile(const TRecentFile& file);
    void RemoveRecentFile(const std::string& path);

    // Entries that cannot be read are left out; the current index is within the documents.
    [[nodiscard]] TSession Session() const;
    void SetSession(const TSession& session);

    [[nodiscard]] QByteArray WindowGeometry() const;
    void SetWindowGeometry(const QByteArray& geometry);

    // What was wrong with the file when it was read, once: later calls give nothing.
    [[nodiscard]] std::optional<std::string> TakeLoadProblem();

signals:
    void PreferencesChanged();
    void RecentFilesChanged();

private:
    [[nodiscard]] QVariant Raw(const char* key) const;
    void WriteRaw(const char* key, const QVariant& value);
    void NoteDamage(const QString& what) const;
    bool KeepDamagedCopy();
    void WriteRecentFiles(const std::vector<TRecentFile>& files);

    QString fileName_;
    std::unique_ptr<QSettings> settings_;
    // Changes that could not be written, in force until the program ends.
    QVariantMap unsaved_;
    mutable std::optional<std::string> problem_;
    mutable bool damaged_ = false;
    bool reported_ = false;
    bool copyKept_ = false;
};

} // namespace quillet
