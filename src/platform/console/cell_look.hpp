// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Inside the console room: how a cell looks on the terminal, which the screen model and the
// frame writer agree on. A blank (space, NUL, no-break space) shows only its background, so a
// blank whose foreground or blink alone changed looks as it did.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/console/console.hpp"

namespace classbook::console {

inline constexpr Attribute kForegroundBits = 0x0F, kBackgroundBits = 0x70, kBlinkBit = 0x80;

constexpr bool is_blank(std::uint8_t ch) {
  return ch == ' ' || ch == 0 || ch == 0xFF;
}

// Whether a terminal cell that shows `shown` already looks as `wanted` should. Cells that are
// the same value are asked about first, the common case.
inline bool looks_same(const Cell& shown, const Cell& wanted) {
  if (shown == wanted) return true;
  if (!wanted.known) return true;  // never written: the terminal keeps what it had
  if (!shown.known) return false;
  if (is_blank(wanted.ch))
    return is_blank(shown.ch) && ((shown.attr ^ wanted.attr) & kBackgroundBits) == 0;
  return shown.ch == wanted.ch && shown.attr == wanted.attr;
}

namespace look_detail {

// Rows compared eight bytes at a time: 80 cells of three bytes are 30 words, and the cells
// fall on the same places in every third word. For each of the three places, a word with
// the bits of the cells' foreground and blink, and one with their characters' bits.
using Word = std::uint64_t;
struct WordMasks {
  std::array<Word, 3> colour{}, character{}, spaces{};
};
inline constexpr std::size_t kCellsPerGroup = 3 * sizeof(Word) / sizeof(Cell);  // 8 cells
static_assert(Screen::kWidth % kCellsPerGroup == 0);
static_assert(std::has_unique_object_representations_v<Cell>);

// Made by the compiler: read-only data, with no set-up at start.
constexpr WordMasks make_word_masks() {
  auto words = [](Cell c) {
    std::array<Cell, kCellsPerGroup> cells;
    cells.fill(c);
    return std::bit_cast<std::array<Word, 3>>(cells);
  };
  return {words({0, kForegroundBits | kBlinkBit, false}), words({0xFF, 0, false}),
          words({' ', 0, false})};
}
inline constexpr WordMasks kWordMasks = make_word_masks();

}  // namespace look_detail

// True when two whole rows surely look alike: they differ at most in the foreground or
// blink of cells in groups of eight that hold only spaces in `a`, and cells keep whether they
// are known. (A false answer means only that the rows must be looked at cell by cell.) This
// is the case of a work area cleared again in other colours.
// (The words are read where the rows are, not copied out first: the copies would be two
// more rows of memory touched at every key.)
[[gnu::hot]] inline bool rows_surely_look_alike(const Cell* a, const Cell* b) {
  using namespace look_detail;
  constexpr std::size_t kWords = Screen::kWidth * sizeof(Cell) / sizeof(Word);
  const auto* bytes_a = reinterpret_cast<const unsigned char*>(a);
  const auto* bytes_b = reinterpret_cast<const unsigned char*>(b);
  auto word = [](const unsigned char* at) {
    Word w;
    std::memcpy(&w, at, sizeof w);
    return w;
  };
  // A cell's character and attribute may sit in two words, but never in two groups of three.
  for (std::size_t i = 0; i < kWords; i += 3) {
    Word differs = 0, not_spaces = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      const Word wa = word(bytes_a + (i + k) * sizeof(Word));
      const Word d = wa ^ word(bytes_b + (i + k) * sizeof(Word));
      if (d & ~kWordMasks.colour[k]) return false;
      differs |= d;
      not_spaces |= (wa & kWordMasks.character[k]) ^ kWordMasks.spaces[k];
    }
    if (differs && not_spaces) return false;
  }
  return true;
}

}  // namespace classbook::console
