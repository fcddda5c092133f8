// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
#include <gtest/gtest.h>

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
  ASSERT_TRUE(row_holds_only(same.data(), blank));
  for (int x = 0; x < Screen::kWidth; ++x)
    for (const Cell other :
         {Cell{'x', 0x70, true}, Cell{' ', 0x71, true}, Cell{' ', 0x70, false}}) {
      Row row = same;
      row[x] = other;
      EXPECT_FALSE(rows_equal(row.data(), same.data())) << x;
      EXPECT_FALSE(rows_equal(same.data(), row.data())) << x;
      EXPECT_FALSE(row_holds_only(row.data(), blank)) << x;
      fill_row(row.data(), blank);
      EXPECT_EQ(row, same) << x;
    }
}

}  // namespace
}  // namespace classbook::console
