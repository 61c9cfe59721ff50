// The Light and Dark tables, applying a scheme to the control and its highlighters, and keeping
// the Classic colours so that they come back exactly.
#include "app/color_schemes.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPalette>

#include <cmath>
#include <unordered_map>

#include "app/editor_unit.h"
#include "editor/SynEdit.h"
#include "highlight/SynHighlighterAny.h"
#include "highlight/SynHighlighterBat.h"
#include "highlight/SynHighlighterCpp.h"
#include "highlight/SynHighlighterCss.h"
#include "highlight/SynHighlighterHTML.h"
#include "highlight/SynHighlighterIni.h"
#include "highlight/SynHighlighterJava.h"
#include "highlight/SynHighlighterPHP.h"
#include "highlight/SynHighlighterPas.h"
#include "highlight/SynHighlighterPerl.h"
#include "highlight/SynHighlighterPython.h"
#include "highlight/SynHighlighterSQL.h"
#include "highlight/SynHighlighterTeX.h"
#include "highlight/SynHighlighterUNIXShellScript.h"
#include "highlight/SynHighlighterVB.h"
#include "highlight/SynHighlighterXML.h"
#include "platform/qt/hostwidget.h"

namespace quillet {
namespace {

// 0xRRGGBB as written in colour pickers.
constexpr TColor Rgb(std::uint32_t rgb) {
    // Each cast keeps the low eight bits of the shifted value, so 0x1F2328 splits into red 0x1F,
    // green 0x23 and blue 0x28.
    return RGBToColor(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb));
}

constexpr TFontStyles kNoStyle = 0;

// Roles in the order of TSynAttributeRole.
constexpr std::array<TSchemeRoleStyle, kSynAttributeRoleCount>
Roles(TColor plain, TColor comment, TColor string, TColor number, TColor keyword,
      TColor preprocessor, TColor type, TColor function, TColor variable, TColor symbol, TColor tag,
      TColor attributeName, TColor escape, TColor assembler, TColor error) {
    // Entries are found by position, so a new role needs its parameter, its entry here and its
    // colour in both tables at the same place. The font styles are fixed here, which makes the
    // schemes differ in colour only.
    return {{
        {plain, kNoStyle},
        {comment, fsItalic},
        {string, kNoStyle},
        {number, kNoStyle},
        {keyword, fsBold},
        {preprocessor, kNoStyle},
        {type, kNoStyle},
        {function, kNoStyle},
        {variable, kNoStyle},
        {symbol, kNoStyle},
        {tag, fsBold},
        {attributeName, kNoStyle},
        {escape, kNoStyle},
        {assembler, kNoStyle},
        {error, TFontStyles(fsBold | fsUnderline)},
    }};
}

// Classic has no entry on purpose: a lookup that finds no table is what tells the keeper to put
// the saved colours back. The initialisers must follow the order in which the struct declares its
// fields, and the array size has to grow with a new scheme.
const std::array<TColorScheme, 2> kTables = {{
    {
        .id = TColorSchemeId::Light,
        .background = Rgb(0xFFFFFF),
        .foreground = Rgb(0x1F2328),
        .roles = Roles(
            /*plain*/ Rgb(0x1F2328), /*comment*/ Rgb(0x57606A), /*string*/ Rgb(0x0A6E31),
            /*number*/ Rgb(0x9A4400), /*keyword*/ Rgb(0x0B3FB8), /*preprocessor*/ Rgb(0x8A2BA0),
            /*type*/ Rgb(0x006A7A), /*function*/ Rgb(0x6B4F00), /*variable*/ Rgb(0x8E2356),
            /*symbol*/ Rgb(0x3C4650), /*tag*/ Rgb(0x116329), /*attribute name*/ Rgb(0x7A4C00),
            /*escape*/ Rgb(0xA0136B), /*assembler*/ Rgb(0x5A5A00), /*error*/ Rgb(0xC4001A)),
        .selectionBackground = Rgb(0xB6D6FB),
        .selectionForeground = Rgb(0x0D1117),
        .currentLine = Rgb(0xF2F5F9),
        .gutterBackground = Rgb(0xF6F8FA),
        .lineNumbers = Rgb(0x5F6873),
        .separatorLine = Rgb(0xD0D7DE),
        .changesModified = Rgb(0xD4A72C),
        .changesSaved = Rgb(0x2DA44E),
        .foldColumn = Rgb(0x8C959F),
        .rightMargin = Rgb(0xE1E4E8),
        .bracketBackground = Rgb(0xDDEBFF),
        .bracketFrame = Rgb(0x6E9BD6),
        .wordGroupFrame = Rgb(0xBF8700),
        .highlightAllBackground = Rgb(0xFFE58A),
        .highlightAllForeground = Rgb(0x1F2328),
        .mouseLink = Rgb(0x0550AE),
        .foldedMarker = Rgb(0x5F6873),
    },
    {
        .id = TColorSchemeId::Dark,
        .background = Rgb(0x1E1F22),
        .foreground = Rgb(0xD4D7DC),
        .roles = Roles(
            /*plain*/ Rgb(0xD4D7DC), /*comment*/ Rgb(0x9AA3AF), /*string*/ Rgb(0x98C379),
            /*number*/ Rgb(0xE5A36B), /*keyword*/ Rgb(0x6CB6FF), /*preprocessor*/ Rgb(0xD28DF0),
            /*type*/ Rgb(0x4EC9B0), /*function*/ Rgb(0xE8D98A), /*variable*/ Rgb(0xF0A6CA),
            /*symbol*/ Rgb(0xB8C0CC), /*tag*/ Rgb(0x7FD3E8), /*attribute name*/ Rgb(0xE5C07B),
            /*escape*/ Rgb(0xF78C6C), /*assembler*/ Rgb(0xC5CC7A), /*error*/ Rgb(0xFF7A7A)),
        .selectionBackground = Rgb(0x264F78),
        .selectionForeground = Rgb(0xF3F5F7),
        .currentLine = Rgb(0x2A2C31),
        .gutterBackground = Rgb(0x1A1B1E),
        .lineNumbers = Rgb(0x8A919B),
        .separatorLine = Rgb(0x34373D),
        .changesModified = Rgb(0xC9A227),
        .changesSaved = Rgb(0x3FB950),
        .foldColumn = Rgb(0x6E7681),
        .rightMargin = Rgb(0x33363B),
        .bracketBackground = Rgb(0x263244),
        .bracketFrame = Rgb(0x6C8FBF),
        .wordGroupFrame = Rgb(0xD29922),
        .highlightAllBackground = Rgb(0x5C4A12),
        .highlightAllForeground = Rgb(0xF3F5F7),
        .mouseLink = Rgb(0x79B8FF),
        .foldedMarker = Rgb(0x8A919B),
    },
}};

// Turns an sRGB byte into linear light between 0 and 1. Very dark values use the straight part of
// the curve: 10 / 255 is about 0.039 and is divided by 12.92, while 11 / 255 is about 0.043 and
// already takes the power branch.
double Channel(std::uint8_t value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Everything a colour record shows, so that it can be put back as it was.
struct TRecordValues {
    TColor background, foreground, frameColor;
    TSynLineStyle frameStyle;
    TSynFrameEdges frameEdges;
    TFontStyles style, styleMask;
};

// A template because control records and highlighter attributes offer the same getters. The values
// are listed in the member order of TRecordValues; the three colours share one type, so swapping
// them would still compile.
template <typename Record> TRecordValues Take(const Record& r) {
    return {r.Background(), r.Foreground(), r.FrameColor(), r.FrameStyle(),
            r.FrameEdges(), r.Style(),      r.StyleMask()};
}

void Give(TSynSelectedColor& r, const TRecordValues& v) {
    r.SetBackground(v.background);
    r.SetForeground(v.foreground);
    r.SetFrameColor(v.frameColor);
    r.SetFrameStyle(v.frameStyle);
    r.SetFrameEdges(v.frameEdges);
    r.SetStyle(v.style);
    r.SetStyleMask(v.styleMask);
}

// Same seven values as for a control record, but set between BeginChanges and EndChanges. A setter
// added here belongs inside that pair, and its value in TRecordValues and Take as well.
void Give(TSynHighlighterAttributes& a, const TRecordValues& v) {
    a.BeginChanges();
    a.SetBackground(v.background);
    a.SetForeground(v.foreground);
    a.SetFrameColor(v.frameColor);
    a.SetFrameStyle(v.frameStyle);
    a.SetFrameEdges(v.frameEdges);
    a.SetStyle(v.style);
    a.SetStyleMask(v.styleMask);
    a.EndChanges();
}

// The colour records of the control a scheme sets, the current line's excepted: that one is the
// preferences' (on or off), the scheme only tints it.
std::vector<TSynSelectedColor*> SchemeRecords(TSynEdit& editor) {
    // The keeper saves exactly these records. One that ApplySchemeToEditor paints but this list
    // lacks would keep the scheme's colours after the return to Classic. The pointers lead into
    // the editor, so they are good only as long as it and its gutter parts exist.
    std::vector<TSynSelectedColor*> records = {
        &editor.MarkupSelection().MarkupInfoSelection(),
        &editor.MarkupSelection().MarkupInfoIncr(),
        &editor.BracketMatchColor(),
        &editor.HighlightAllColor(),
        &editor.MouseLinkColor(),
        &editor.FoldedCodeColor(),
        &editor.MarkupWordGroup().MarkupInfo(),
    };
    for (TSynGutter* gutter : {&editor.Gutter(), &editor.RightGutter()})
        for (int i = 0; i < gutter->PartCount(); ++i)
            records.push_back(&gutter->Part(i).MarkupInfo());
    return records;
}

// A record set to plain colours, nothing else.
void Paint(TSynSelectedColor& r, TColor background, TColor foreground, TColor frame = clNone) {
    r.SetBackground(background);
    r.SetForeground(foreground);
    // A call without a frame argument writes clNone, which also removes a frame colour set
    // earlier. Font style, style mask, frame style and frame edges stay as they were, which is how
    // bold brackets remain bold.
    r.SetFrameColor(frame);
}

} // namespace

std::span<const TColorScheme> ColorSchemeTables() {
    return kTables;
}

// Gives null for Classic, so callers must check before use. A pointer that is returned stays valid
// for the whole run, since it leads into a static table.
const TColorScheme* ColorSchemeTable(TColorSchemeId id) {
    for (const TColorScheme& scheme : kTables)
        if (scheme.id == id) return &scheme;
    return nullptr;
}

QString ColorSchemeCaption(TColorSchemeId id) {
    switch (id) {
    case TColorSchemeId::Classic:
        return QStringLiteral("Classic");
    case TColorSchemeId::Light:
        return QStringLiteral("Light");
    case TColorSchemeId::Dark:
        return QStringLiteral("Dark");
    }
    return {};
}

// The key is the caption in lower case, "Dark" becoming "dark", and it is what the settings store.
// Rewording or translating a caption therefore changes the key, and a choice saved under the old
// one would no longer be recognised.
QString ColorSchemeKey(TColorSchemeId id) {
    return ColorSchemeCaption(id).toLower();
}

// Case does not matter, so "DARK" finds Dark. Empty or unknown text gives no value, which the
// callers treat as the automatic choice.
std::optional<TColorSchemeId> ColorSchemeFromKey(const QString& key) {
    for (TColorSchemeId id : {TColorSchemeId::Classic, TColorSchemeId::Light, TColorSchemeId::Dark})
        if (key.compare(ColorSchemeKey(id), Qt::CaseInsensitive) == 0) return id;
    return std::nullopt;
}

// The three weights add up to 1, so black gives 0 and white gives 1.
double RelativeLuminance(TColor color) {
    return 0.2126 * Channel(Red(color)) + 0.7152 * Channel(Green(color)) +
           0.0722 * Channel(Blue(color));
}

// The order of the colours makes no difference, because the lighter one always goes on top. Black
// and white give 1.05 / 0.05 = 21, and two equal colours give 1. The added 0.05 also keeps the
// divisor above zero.
double ContrastRatio(TColor a, TColor b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Judges by the window background alone. For 0x1E1F22 the lightness is (30 + 34) / 2 / 255, about
// 0.13, so it counts as dark; a lightness of exactly 0.5 counts as light.
bool PaletteIsDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

std::optional<TColorSchemeId> StoredColorScheme(const TSettingsStore& store) {
    return ColorSchemeFromKey(store.Get(settings_keys::kColorScheme).trimmed());
}

void StoreColorScheme(TSettingsStore& store, std::optional<TColorSchemeId> scheme) {
    // Compares the parsed choices, not the raw text. An unchanged choice is neither written nor
    // announced, so listeners do no needless work; unknown text already reads as automatic and is
    // left in place when automatic is chosen.
    if (StoredColorScheme(store) == scheme) return;
    store.Set(settings_keys::kColorScheme, scheme ? ColorSchemeKey(*scheme) : QString());
    // Emitted after Set, because listeners such as the chooser read the store again at once.
    emit store.PreferencesChanged();
}

// An explicit choice wins over the desktop, so Light stays Light on a dark one. Without a choice
// only Dark or Classic can result; Light has to be picked by the user.
TColorSchemeId EffectiveColorScheme(std::optional<TColorSchemeId> chosen, bool desktopDark) {
    if (chosen) return *chosen;
    return desktopDark ? TColorSchemeId::Dark : TColorSchemeId::Classic;
}

void ApplySchemeToHighlighter(TSynCustomHighlighter& highlighter, const TColorScheme& scheme) {
    for (int i = 0; i < highlighter.AttributeCount(); ++i) {
        TSynHighlighterAttributes* attribute = highlighter.AttributeAt(i);
        if (!attribute) continue;
        // The role is looked up by the attribute's key name, and so attributes of different
        // languages that map to one role look alike.
        const TSchemeRoleStyle& role = scheme.Role(RoleOfAttribute(attribute->KeyName()));
        // Replaces all seven values, not just the text colour, so nothing of the earlier look
        // mixes with the scheme. The background is clNone, which leaves the control's own
        // background in charge.
        Give(*attribute, {clNone, role.foreground, clNone, TSynLineStyle::slsSolid,
                          TSynFrameEdges::sfeAround, role.style, TFontStyles(0)});
    }
}

void ApplySchemeToEditor(TSynEdit& editor, const TColorScheme& s, bool highlightCurrentLine) {
    editor.SetColor(s.background);
    editor.SetFontColor(s.foreground);
    editor.SetRightEdgeColor(s.rightMargin);
    Paint(editor.MarkupSelection().MarkupInfoSelection(), s.selectionBackground,
          s.selectionForeground);
    // Incremental search matches get the same pair of colours as the highlighting of all matches,
    // so both read as search results.
    Paint(editor.MarkupSelection().MarkupInfoIncr(), s.highlightAllBackground,
          s.highlightAllForeground);
    Paint(editor.HighlightAllColor(), s.highlightAllBackground, s.highlightAllForeground);
    // Matching brackets keep their bold; the tint and frame stand out without hiding the text
    // colour.
    Paint(editor.BracketMatchColor(), s.bracketBackground, clNone, s.bracketFrame);
    // Only the frame is coloured; text and background inside a word group stay as the highlighter
    // made them.
    Paint(editor.MarkupWordGroup().MarkupInfo(), clNone, clNone, s.wordGroupFrame);
    Paint(editor.MouseLinkColor(), clNone, s.mouseLink);
    Paint(editor.FoldedCodeColor(), clNone, s.foldedMarker, s.foldedMarker);
    // With the preference off the background is cleared explicitly, since an earlier call may have
    // tinted the line.
    editor.LineHighlightColor().SetBackground(highlightCurrentLine ? s.currentLine : clNone);

    for (TSynGutter* gutter : {&editor.Gutter(), &editor.RightGutter()}) {
        // Declared inside the loop, so each gutter has its own guard, held while its colour and
        // all its parts are set.
        TSynGutterChangeGuard lock(*gutter);
        gutter->SetColor(s.gutterBackground);
        for (int i = 0; i < gutter->PartCount(); ++i) {
            TSynGutterPartBase& part = gutter->Part(i);
            // The first cast that succeeds decides, so a part class derived from one tested here
            // needs its own test before that one.
            if (auto* changes = dynamic_cast<TSynGutterChanges*>(&part)) {
                changes->MarkupInfo().SetBackground(clNone);
                // This part shows two states and takes a colour for each through its own setters,
                // where the other parts make do with a single foreground.
                changes->SetModifiedColor(s.changesModified);
                changes->SetSavedColor(s.changesSaved);
            } else if (dynamic_cast<TSynGutterSeparator*>(&part)) {
                // The line itself is drawn in the foreground colour; the background matches the
                // gutter so that the line stands in an even strip.
                Paint(part.MarkupInfo(), s.gutterBackground, s.separatorLine);
            } else if (dynamic_cast<TSynGutterCodeFolding*>(&part)) {
                Paint(part.MarkupInfo(), clNone, s.foldColumn);
            } else if (dynamic_cast<TSynGutterLineNumber*>(&part)) {
                Paint(part.MarkupInfo(), clNone, s.lineNumbers);
            } else {
                // Marks and parts to come: the gutter's own colours.
                Paint(part.MarkupInfo(), clNone, clNone);
            }
        }
    }
}

// What the constructors found, which is what Classic means from then on. Records and attributes
// are kept as pointers paired with their values, and Apply writes through these pointers, so their
// targets must still exist when it runs.
struct TColorSchemeKeeper::TSaved {
    TColor color, fontColor, rightEdgeColor, gutterColor, rightGutterColor;
    std::vector<std::pair<TSynSelectedColor*, TRecordValues>> records;
    std::vector<std::pair<TSynHighlighterAttributes*, TRecordValues>> attributes;
};

// For highlighters alone: with no editor, Apply skips everything that concerns a control. The
// colours present now are saved as Classic, so the keeper has to be built before any scheme
// touches the highlighters.
TColorSchemeKeeper::TColorSchemeKeeper(std::vector<TSynCustomHighlighter*> highlighters)
    : editor_(nullptr), highlighters_(std::move(highlighters)), saved_(std::make_unique<TSaved>()) {
    for (TSynCustomHighlighter* highlighter : highlighters_)
        for (int i = 0; i < highlighter->AttributeCount(); ++i)
            if (TSynHighlighterAttributes* a = highlighter->AttributeAt(i))
                saved_->attributes.emplace_back(a, Take(*a));
}

TColorSchemeKeeper::TColorSchemeKeeper(TSynEdit& editor,
                                       std::vector<TSynCustomHighlighter*> highlighters)
    : editor_(&editor), highlighters_(std::move(highlighters)), saved_(std::make_unique<TSaved>()) {
    // These colours are plain properties of the control and its gutters, not records, so
    // SchemeRecords cannot deliver them and they are saved one by one. As with the highlighters,
    // this must happen before the first scheme is applied.
    saved_->color = editor.Color();
    saved_->fontColor = editor.FontColor();
    saved_->rightEdgeColor = editor.RightEdgeColor();
    saved_->gutterColor = editor.Gutter().Color();
    saved_->rightGutterColor = editor.RightGutter().Color();
    for (TSynSelectedColor* record : SchemeRecords(editor))
        saved_->records.emplace_back(record, Take(*record));
    for (TSynCustomHighlighter* highlighter : highlighters_)
        for (int i = 0; i < highlighter->AttributeCount(); ++i)
            if (TSynHighlighterAttributes* a = highlighter->AttributeAt(i))
                saved_->attributes.emplace_back(a, Take(*a));
}

// Defined here, where TSaved is complete, because unique_ptr needs the full type to delete it. It
// puts no colours back and follows none of the saved pointers, so editor and highlighters may
// already be gone.
TColorSchemeKeeper::~TColorSchemeKeeper() = default;

// A scheme with a table is painted on every call, even when it is already current, so a changed
// current-line preference takes effect. Classic has no table and writes the saved values back.
// Going from Light to Dark to Classic still ends at the colours the constructor saw, since nothing
// is saved again in between.
void TColorSchemeKeeper::Apply(TColorSchemeId scheme, bool highlightCurrentLine) {
    if (const TColorScheme* table = ColorSchemeTable(scheme)) {
        if (editor_) ApplySchemeToEditor(*editor_, *table, highlightCurrentLine);
        for (TSynCustomHighlighter* highlighter : highlighters_)
            ApplySchemeToHighlighter(*highlighter, *table);
    } else if (current_ != TColorSchemeId::Classic) {
        // Only on the way back: Classic otherwise leaves alone what others set since.
        if (editor_) {
            editor_->SetColor(saved_->color);
            editor_->SetFontColor(saved_->fontColor);
            editor_->SetRightEdgeColor(saved_->rightEdgeColor);
            TSynGutterChangeGuard lock(editor_->Gutter());
            editor_->Gutter().SetColor(saved_->gutterColor);
            editor_->RightGutter().SetColor(saved_->rightGutterColor);
            for (auto& [record, values] : saved_->records)
                Give(*record, values);
        }
        for (auto& [attribute, values] : saved_->attributes)
            Give(*attribute, values);
    }
    // Set last, because the branch above needs the previous scheme: the first Classic after Dark
    // restores, a second one changes nothing.
    current_ = scheme;
}

namespace {

// Lives as a child of its main window: the keeper dies with the window.
class TWindowSchemeHolder final : public QObject {
public:
    TWindowSchemeHolder(TQuillet& window, std::vector<TSynCustomHighlighter*> highlighters)
        : QObject(&window), keeper(std::move(highlighters)) {
        // The class has no Q_OBJECT macro, so findChild can check only that a child is a QObject.
        // The name alone picks out the holder, and no other direct child of the window may carry
        // it.
        setObjectName(QString::fromLatin1(kName));
        window.installEventFilter(this);
    }
    static constexpr const char* kName = "QuilletColorScheme";
    TColorSchemeKeeper keeper;

protected:
    // A desktop turning dark or light while the program runs: "Automatic" follows it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Runs the full decision again instead of forcing Dark or Classic, so a scheme the user
        // chose stays in force whatever the desktop does.
        if (event->type() == QEvent::ApplicationPaletteChange && watched == parent())
            ApplyWindowColorScheme(*static_cast<TQuillet*>(parent()));
        // The base filter returns false, so the window still receives the event and updates its
        // own palette.
        return QObject::eventFilter(watched, event);
    }
};

// The colours of one document's control; lives as a child of its editor area.
class TControlSchemeHolder final : public QObject {
public:
    // The highlighter list is empty because the window's holder already looks after the
    // highlighters; this keeper saves and colours only the one control.
    TControlSchemeHolder(QObject& area, TSynEdit& edit) : QObject(&area), keeper(edit, {}) {
        setObjectName(QString::fromLatin1(kName));
    }
    static constexpr const char* kName = "QuilletControlColorScheme";
    TColorSchemeKeeper keeper;
};

// Null until ApplyWindowColorScheme has run once for this window. Only direct children are
// searched, as the holder is parented to the window itself.
TWindowSchemeHolder* HolderOf(const TQuillet& window) {
    return window.findChild<TWindowSchemeHolder*>(QString::fromLatin1(TWindowSchemeHolder::kName),
                                                  Qt::FindDirectChildrenOnly);
}

} // namespace

// Plain pointers to highlighters the window owns; the list is a snapshot, so a highlighter added
// later is unknown to a keeper built from it.
std::vector<TSynCustomHighlighter*> WindowHighlighters(TQuillet& window) {
    std::vector<TSynCustomHighlighter*> all;
    for (const auto& highlighter : window.LanguageHighlighters())
        all.push_back(highlighter.get());
    return all;
}

void ApplyWindowColorScheme(TQuillet& window) {
    TWindowSchemeHolder* holder = HolderOf(window);
    // Made on the first call, before any scheme is applied here, because the keeper takes the
    // colours it finds at that moment for Classic.
    if (!holder) holder = new TWindowSchemeHolder(window, WindowHighlighters(window));
    TSettingsStore& store = TSettingsStore::Instance();
    // With nothing stored, a dark desktop palette gives Dark and a light one Classic; a stored
    // "light" gives Light on both.
    const TColorSchemeId scheme =
        EffectiveColorScheme(StoredColorScheme(store), PaletteIsDark(QApplication::palette()));
    const bool currentLine = store.Preferences().highlightCurrentLine;
    holder->keeper.Apply(scheme, currentLine);
    for (int i = 0; i < window.DocumentCount(); ++i) {
        const TDocument& document = window.Document(i);
        auto* control = document.host->findChild<TControlSchemeHolder*>(
            QString::fromLatin1(TControlSchemeHolder::kName), Qt::FindDirectChildrenOnly);
        // A document opened since the last call has no holder yet. It gets one while its control
        // still shows its own colours, and the next line then brings it in step with the other
        // tabs. New documents therefore need another call of this function.
        if (!control) control = new TControlSchemeHolder(*document.host, *document.edit);
        control->keeper.Apply(scheme, currentLine);
    }
}

TColorSchemeId WindowColorScheme(const TQuillet& window) {
    const TWindowSchemeHolder* holder = HolderOf(window);
    // Without a holder no scheme was ever applied, so the window still has its Classic colours.
    return holder ? holder->keeper.Current() : TColorSchemeId::Classic;
}

// The combo box keeps no state of its own: each item carries its settings key as data, a choice
// goes to the store, and the store's signal brings the box up to date. The store is captured by
// reference and must outlive the box.
QComboBox* MakeColorSchemeChooser(TSettingsStore& store, QWidget* parent) {
    auto* chooser = new QComboBox(parent);
    chooser->setObjectName(QStringLiteral("ColourScheme"));
    chooser->addItem(QStringLiteral("Automatic (Dark on a dark desktop, else Classic)"), QString());
    for (TColorSchemeId id : {TColorSchemeId::Classic, TColorSchemeId::Light, TColorSchemeId::Dark})
        chooser->addItem(ColorSchemeCaption(id), ColorSchemeKey(id));
    auto load = [chooser, &store] {
        const std::optional<TColorSchemeId> chosen = StoredColorScheme(store);
        const int index = chooser->findData(chosen ? ColorSchemeKey(*chosen) : QString());
        // Setting the index would otherwise emit currentIndexChanged and send a value just read
        // from the store back into it.
        const QSignalBlocker quiet(chooser);
        // findData gives -1 when no item matches; the maximum turns that into 0, the automatic
        // entry.
        chooser->setCurrentIndex(std::max(index, 0));
    };
    // Fills in the stored choice before the connections below exist.
    load();
    QObject::connect(chooser, &QComboBox::currentIndexChanged, chooser, [chooser, &store] {
        // The automatic entry's data matches no scheme key, so it converts to no value and
        // StoreColorScheme clears the setting.
        StoreColorScheme(store, ColorSchemeFromKey(chooser->currentData().toString()));
    });
    // Keeps the box right when the preference changes elsewhere. With the chooser as context
    // object, this connection and the one above end when it is destroyed.
    QObject::connect(&store, &TSettingsStore::PreferencesChanged, chooser, load);
    return chooser;
}

} // namespace quillet
