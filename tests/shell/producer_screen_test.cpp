// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The producer screen: its line until a key, then the work area and the bar's start redrawn.
#include <gtest/gtest.h>

#include "session.hpp"

namespace classbook::testing {
namespace {

// A function, not a constant: the harness's key constants are not ready during static
// initialisation of another file.
std::vector<Input> open_producer() {
  return {"M", "M", "M", Space};
}

std::vector<Input> then(std::vector<Input> keys, const Input& more) {
  keys.push_back(more);
  return keys;
}

TEST(ProducerScreen, ShowsItsLineInTheHighlight) {
  Session s;
  s.run(open_producer());
  EXPECT_EQ(s.text(20, 15, 17), "Tolvane 2008-2009");
  EXPECT_EQ(s.attr(20, 15), kHigh);
  EXPECT_EQ(s.attr(19, 15), kGrey);
}

TEST(ProducerScreen, KeyClosesItAndRepaintsRowsThreeToTwentyFour) {
  Session s;
  s.run(then(open_producer(), "x"));
  EXPECT_EQ(s.row(15), "");
  for (int y = 3; y <= 24; ++y)
    for (int x = 1; x <= 80; ++x) ASSERT_EQ(s.attr(x, y), kGreyHigh) << x << "," << y;
  // Row 2 keeps the main loop's grey.
  for (int x = 1; x <= 80; ++x) ASSERT_EQ(s.attr(x, 2), kGrey) << x;
  // The first three labels were rewritten in one highlighted text; the rest follows.
  EXPECT_EQ(s.row(1), "(Ф)айл (П)равка П(р)оизводитель (С)правка");
  for (int x = 1; x <= 32; ++x) EXPECT_EQ(s.attr(x, 1), kHigh) << x;
  EXPECT_EQ(s.attr(33, 1), kNormal);
  EXPECT_EQ(s.row(25), "(О)ткрыть (В)ыход");
  EXPECT_FALSE(s.ended());

  // The next key is the main loop's: one pass later only the producer label is highlighted.
  s.run(then(then(open_producer(), "x"), "y"));
  EXPECT_EQ(s.attr(1, 1), kNormal);
  EXPECT_EQ(s.attr(17, 1), kHigh);
}

TEST(ProducerScreen, ArrowClosesItWithItsZeroAndMovesTheMainMenu) {
  Session s;
  s.run(then(open_producer(), Right));
  EXPECT_EQ(s.attr(17, 1), kNormal) << s.dump();
  EXPECT_EQ(s.attr(33, 1), kHigh);
}

}  // namespace
}  // namespace classbook::testing
