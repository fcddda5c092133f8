// Placeholder: the Open submenu's empty action.
#include "views.hpp"

namespace classbook::views {
void open_submenu(console::Console& con, files::DataTree&) { con.set_window(1, 2, 80, 25); }
}  // namespace classbook::views
