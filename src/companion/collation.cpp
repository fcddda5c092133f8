// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Russian alphabetical order of code page 866 texts.
#include <cstdint>

#include "platform/cp866/cp866.hpp"
#include "companion/core.hpp"

namespace classbook::companion {

namespace {
// A letter's place: Cyrillic А..Я first (Ё right after Е), then digits and everything else by
// byte; small and capital letters share a place.
int place(std::uint8_t b) {
  const std::uint8_t up = cp866::to_upper(b);
  if (up >= 0x80 && up <= 0x9F) {
    const int letter = up - 0x80;  // А = 0 ... Я = 31
    return 2 * letter + (letter > 5 ? 2 : 0);
  }
  if (up == 0xF0) return 2 * 5 + 1;  // Ё between Е and Ж
  // Blanks and digits before letters, Latin after Cyrillic, the rest last.
  if (up < 'A') return -256 + up;
  if (up <= 'Z') return 100 + up;
  return 300 + up;
}
}  // namespace

bool russian_less(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int pa = place(static_cast<std::uint8_t>(a[i]));
    const int pb = place(static_cast<std::uint8_t>(b[i]));
    if (pa != pb) return pa < pb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

}  // namespace classbook::companion
