// The pictures the windows show: tool bar images, the program icon and the About pictures.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace quillet {

// Number of images in the tool bar's image list (index 10 is not used by any button).
constexpr int kToolImageCount = 13;

// The desktop theme's icon for the image's role where the theme has one, the bundled picture
// otherwise.
[[nodiscard]] QIcon ToolImage(int index);
[[nodiscard]] QIcon ProgramIcon();
// A bundled picture by file name (without folder), e.g. "about_product.png".
[[nodiscard]] QPixmap BundledPicture(const QString& fileName);

} // namespace quillet
