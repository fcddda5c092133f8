// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "platform/console/cell_look.hpp"

namespace classbook::console {
namespace {

using Row = std::array<Cell, Screen::kWidth>;

// The rows are looked at a word at a time, and a word holds parts of two or three cells: a
// difference in any part of any cell must be seen, the row's last cells included.
TEST(CellLook, WholeRowsDifferInAnyPartOfAnyCell) {
  const Cell blank{' ', 0x70, true};
  Row same;
  same.fill(blank);
  ASSERT_TRUE(rows_equal(same.data(), same.data()));
  ASSERT_EQ(match_blank(same.data(), Screen::kWidth, blank), BlankMatch::Holds);
  for (int x = 0; x < Screen::kWidth; ++x)
    for (const Cell other :
         {Cell{'x', 0x70, true}, Cell{' ', 0x71, true}, Cell{' ', 0x70, false}}) {
      Row row = same;
      row[x] = other;
      EXPECT_FALSE(rows_equal(row.data(), same.data())) << x;
      EXPECT_FALSE(rows_equal(same.data(), row.data())) << x;
      EXPECT_NE(match_blank(row.data(), Screen::kWidth, blank), BlankMatch::Holds) << x;
      fill_row(row.data(), blank);
      EXPECT_EQ(row, same) << x;
    }
}

// A narrower window's span starts at any cell, so its words fall at any of a cell's three
// bytes, and its last word is read over the one before it: every span of every width must see
// a change in any part of any of its cells (told apart: blanks in another foreground or blink
// look like the blank, anything else does not), and be filled without touching a cell beyond.
TEST(CellLook, SpansOfAnyWidthMatchTheBlankCellByCell) {
  const Cell blank{' ', 0x70, true}, outside{'#', 0x1E, true};
  const struct {
    Cell cell;
    BlankMatch match;
  } kChanges[] = {
      {{' ', 0x71, true}, BlankMatch::LooksLike},  // another foreground
      {{' ', 0xF0, true}, BlankMatch::LooksLike},  // blinking
      {{' ', 0x60, true}, BlankMatch::Differs},    // another background
      {{'x', 0x70, true}, BlankMatch::Differs},
      {{0xFF, 0x70, true}, BlankMatch::Differs},  // another blank: not taken for a space
      {{' ', 0x70, false}, BlankMatch::Differs},
  };
  for (int from = 0; from < Screen::kWidth; ++from)
    for (int count = 1; from + count <= Screen::kWidth; ++count) {
      Row same;
      same.fill(outside);
      std::fill_n(same.begin() + from, count, blank);
      ASSERT_EQ(match_blank(&same[from], count, blank), BlankMatch::Holds) << from << " " << count;
      for (int x = from; x < from + count; ++x)
        for (const auto& change : kChanges) {
          Row row = same;
          row[x] = change.cell;
          EXPECT_EQ(match_blank(&row[from], count, blank), change.match)
              << from << " " << count << " " << x;
        }
      Row filled;
      filled.fill(outside);
      fill_cells(&filled[from], count, blank);
      EXPECT_EQ(filled, same) << from << " " << count;
    }
}

}  // namespace
}  // namespace classbook::console
