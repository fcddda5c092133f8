// Placeholder main loop: waits for keys until Esc.
#include "shell.hpp"

namespace classbook::shell {

void main_loop(Console& con, DataTree&) {
  while (con.read_key() != console::kEsc) {
  }
}

}  // namespace classbook::shell
