// Placeholder: the File submenu's empty action.
#include "entry.hpp"

namespace classbook::entry {
void file_submenu(console::Console& con, files::DataTree&) { con.set_window(8, 1, 80, 2); }
void edit_submenu(console::Console& con, files::DataTree&) { con.set_window(17, 1, 80, 2); }
}  // namespace classbook::entry
