// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// A screen of cells never written, kept as one block to copy from.
#include "platform/console/never_written.hpp"

namespace classbook::console {

const ScreenCells& never_written_screen() {
  static constexpr ScreenCells kCells{};
  return kCells;
}

}  // namespace classbook::console
