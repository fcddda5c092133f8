// The selection step of the menus' selector loops.
#include "platform/console/console.hpp"

namespace classbook::console {

std::int16_t step_selection(std::int16_t selection, std::uint8_t key, std::uint8_t back,
                            std::uint8_t forward, std::int16_t last) {
  if (key == back) --selection;
  if (key == forward) ++selection;
  if (selection < 1) selection = last;
  if (selection > last) selection = 1;
  return selection;
}

}  // namespace classbook::console
