// The main window's caption: which file is open, in which folder, and whether it is saved.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace quillet {

// The bytes of a file name as text: valid UTF-8 as it stands, every other byte as "\xNN", so a
// name the system gave in another encoding is still shown in full and told apart.
[[nodiscard]] QString EscapedFileName(std::string_view bytes);

// "NAME — FOLDER — Quillet", with "•" before the name while there are unsaved changes;
// "Untitled — Quillet" without a file. `absolutePath` is the file's absolute path (or empty);
// a folder inside `home` is shown from "~".
[[nodiscard]] QString WindowCaption(const std::string& absolutePath, bool unsaved,
                                    const std::string& home);

} // namespace quillet
