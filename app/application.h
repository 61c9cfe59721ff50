// Program start-up: the application object, the main window, the hidden About window, the message loop.
#pragma once

namespace quillet {

[[nodiscard]] int RunQuillet(int argc, char** argv);

} // namespace quillet
