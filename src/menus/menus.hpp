// What every menu of the register shares: the one-line notice that tells of a slip and
// waits for a key.
#pragma once

#include <string_view>

#include "platform/console/console.hpp"

namespace classbook::menus {

// Shows `line` (code page 866, cut to fit) on a row of its own near the foot of the work
// area, white on red, and waits for a key, all of it: an arrow's scan code is taken too, so
// that it moves nothing behind the notice. Then the row, the window, the cursor and the
// attribute are put back as they were, so the caller goes on as if nothing had been shown.
void notice(console::Console& con, std::string_view line);

}  // namespace classbook::menus
