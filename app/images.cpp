// Loads the bundled pictures from the resources compiled into the program.
#include "app/images.h"

#include <array>

// The resources live in a static library: referencing their initialiser keeps them linked.
static void InitQuilletResources() {
    Q_INIT_RESOURCE(quillet);
}

namespace quillet {
namespace {

void EnsureResources() {
    static const bool done = [] {
        InitQuilletResources();
        return true;
    }();
    (void)done;
}

// Theme names by image index, in the roles the tool bar gives them.
constexpr std::array<const char*, kToolImageCount> kThemeNames = {
    "document-new",      "document-open",    "document-save", "document-save-as", "edit-redo",
    "edit-undo",         "edit-copy",        "edit-cut",      "edit-paste",       "edit-find",
    "edit-find-replace", "application-exit", "system-run"};

} // namespace

QPixmap BundledPicture(const QString& fileName) {
    EnsureResources();
    return QPixmap(QStringLiteral(":/images/") + fileName);
}

QIcon ToolImage(int index) {
    if (index < 0 || index >= kToolImageCount) return {};
    EnsureResources();
    const QIcon bundled(QStringLiteral(":/images/tool_%1.png").arg(index));
    return QIcon::fromTheme(QLatin1String(kThemeNames[std::size_t(index)]), bundled);
}

QIcon ProgramIcon() {
    EnsureResources();
    QIcon icon;
    icon.addFile(QStringLiteral(":/images/icon_46.png"));
    icon.addFile(QStringLiteral(":/images/icon_64.png"));
    return QIcon::fromTheme(QStringLiteral("quillet"), icon);
}

} // namespace quillet
