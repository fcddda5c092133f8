// The selection step every menu makes after reading its navigation key.
#include "shell.hpp"

namespace classbook::shell {

// One step back or forward, then the wrap: the wrap applies whatever the key was, which is
// what turns the main loop's index 0 into entry 6 on the first key.
std::int16_t step_selection(std::int16_t selection, std::uint8_t key, std::uint8_t back,
                            std::uint8_t forward, std::int16_t last) {
  if (key == back) --selection;
  if (key == forward) ++selection;
  if (selection < 1) selection = last;
  if (selection > last) selection = 1;
  return selection;
}

}  // namespace classbook::shell
