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

inline Word row_word(const Cell* row, std::size_t i) {
  Word w;
  std::memcpy(&w, reinterpret_cast<const unsigned char*>(row) + i * sizeof(Word), sizeof w);
  return w;
}
inline constexpr std::size_t kRowWords = Screen::kWidth * sizeof(Cell) / sizeof(Word);

}  // namespace look_detail

// Whole rows compared and filled a word at a time, in place and inline: a key makes no call
// into the C library's general routines for them (and touches none of their pages). Two
// words at a time where the compiler has vectors of them.
[[gnu::hot]] inline bool rows_equal(const Cell* a, const Cell* b) {
  using namespace look_detail;
  using Pair = Word __attribute__((vector_size(2 * sizeof(Word))));
  static_assert(kRowWords % 2 == 0);
  const auto* bytes_a = reinterpret_cast<const unsigned char*>(a);
  const auto* bytes_b = reinterpret_cast<const unsigned char*>(b);
  Pair differs{};
  for (std::size_t i = 0; i < kRowWords * sizeof(Word); i += sizeof(Pair)) {
    Pair pa, pb;
    std::memcpy(&pa, bytes_a + i, sizeof pa);
    std::memcpy(&pb, bytes_b + i, sizeof pb);
    differs |= pa ^ pb;
  }
  return (differs[0] | differs[1]) == 0;
}

// The three words that eight copies of `cell` make, and which repeat along a row of them:
// the cell's three bytes shifted into place (little-endian, as the rows are read).
constexpr std::array<look_detail::Word, 3> repeated_words(Cell cell) {
  const look_detail::Word v =
      cell.ch | look_detail::Word{cell.attr} << 8 | look_detail::Word{cell.known} << 16;
  return {v | v << 24 | v << 48, v >> 16 | v << 8 | v << 32 | v << 56, v >> 8 | v << 16 | v << 40};
}
static_assert(repeated_words({0xA1, 0x9F, true}) == std::bit_cast<std::array<look_detail::Word, 3>>(
                                                        std::array<Cell, 8>{{{0xA1, 0x9F, true},
                                                                             {0xA1, 0x9F, true},
                                                                             {0xA1, 0x9F, true},
                                                                             {0xA1, 0x9F, true},
                                                                             {0xA1, 0x9F, true},
                                                                             {0xA1, 0x9F, true},
                                                                             {0xA1, 0x9F, true},
                                                                             {0xA1, 0x9F, true}}}));

// Makes every cell of a whole row `cell`.
[[gnu::hot]] inline void fill_row(Cell* row, Cell cell) {
  using namespace look_detail;
  const std::array<Word, 3> words = repeated_words(cell);
  auto* bytes = reinterpret_cast<unsigned char*>(row);
  for (std::size_t i = 0; i < kRowWords; i += 3)
    for (std::size_t k = 0; k < 3; ++k)
      std::memcpy(bytes + (i + k) * sizeof(Word), &words[k], sizeof(Word));
}

namespace look_detail {
// A span of a row starts on a cell's first byte, so its k-th word is the k % 3-th of the words
// repeated_words gives; its last word, read where the span ends (over the word before it
// where need be), starts `at` bytes in, at this one of them.
constexpr std::size_t last_word_index(std::size_t at) {
  return (3 - at % 3) % 3;
}
}  // namespace look_detail

// How a span of cells stands to the blank a clear puts there.
enum class BlankMatch {
  Holds,      // every cell is that blank already
  LooksLike,  // every cell is a known space in its background, some in other colours
  Differs,
};

// The same for the `count` cells from `cells` and `blank` (a space), a word at a time; a
// span of fewer cells than a word holds is looked at cell by cell.
[[gnu::hot]] inline BlankMatch match_blank(const Cell* cells, std::size_t count, Cell blank) {
  using namespace look_detail;
  const std::size_t bytes = count * sizeof(Cell);
  Word differs = 0, looks_different = 0;
  if (bytes < sizeof(Word)) {
    for (std::size_t i = 0; i < count; ++i) {
      differs |= !(cells[i] == blank);
      looks_different |= !cells[i].known || cells[i].ch != blank.ch ||
                         ((cells[i].attr ^ blank.attr) & kBackgroundBits) != 0;
    }
  } else {
    const std::array<Word, 3> words = repeated_words(blank);
    const auto* p = reinterpret_cast<const unsigned char*>(cells);
    auto look_at = [&](std::size_t at, std::size_t k) {
      Word w;
      std::memcpy(&w, p + at, sizeof w);
      const Word d = w ^ words[k];
      differs |= d;
      looks_different |= d & ~kWordMasks.colour[k];
    };
    look_at(bytes - sizeof(Word), last_word_index(bytes - sizeof(Word)));
    for (std::size_t at = 0, k = 0; at + sizeof(Word) <= bytes && !looks_different;
         at += sizeof(Word), k = k == 2 ? 0 : k + 1)
      look_at(at, k);
  }
  if (looks_different) return BlankMatch::Differs;
  return differs ? BlankMatch::LooksLike : BlankMatch::Holds;
}

// Makes the `count` cells from `cells` all `cell`, the same way.
[[gnu::hot]] inline void fill_cells(Cell* cells, std::size_t count, Cell cell) {
  using namespace look_detail;
  const std::size_t bytes = count * sizeof(Cell);
  if (bytes < sizeof(Word)) {
    for (std::size_t i = 0; i < count; ++i) cells[i] = cell;
    return;
  }
  const std::array<Word, 3> words = repeated_words(cell);
  auto* p = reinterpret_cast<unsigned char*>(cells);
  for (std::size_t at = 0, k = 0; at + sizeof(Word) <= bytes;
       at += sizeof(Word), k = k == 2 ? 0 : k + 1)
    std::memcpy(p + at, &words[k], sizeof(Word));
  const std::size_t last = bytes - sizeof(Word);
  std::memcpy(p + last, &words[last_word_index(last)], sizeof(Word));
}

// True when two whole rows surely look alike: they differ at most in the foreground or
// blink of cells in groups of eight that hold only spaces in `a`, and cells keep whether they
// are known. (A false answer means only that the rows must be looked at cell by cell.) This
// is the case of a work area cleared again in other colours.
// (The words are read where the rows are, not copied out first: the copies would be two
// more rows of memory touched at every key.)
[[gnu::hot]] inline bool rows_surely_look_alike(const Cell* a, const Cell* b) {
  using namespace look_detail;
  // A cell's character and attribute may sit in two words, but never in two groups of three.
  for (std::size_t i = 0; i < kRowWords; i += 3) {
    Word differs = 0, not_spaces = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      const Word wa = row_word(a, i + k);
      const Word d = wa ^ row_word(b, i + k);
      if (d & ~kWordMasks.colour[k]) return false;
      differs |= d;
      not_spaces |= (wa & kWordMasks.character[k]) ^ kWordMasks.spaces[k];
    }
    if (differs && not_spaces) return false;
  }
  return true;
}

}  // namespace classbook::console
