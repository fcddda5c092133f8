// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The exit dialog: leaving takes Space on "Да", Space again, and one more key.
#include <gtest/gtest.h>

#include "session.hpp"

namespace classbook::testing {
namespace {

constexpr console::Attribute kQuestion = 0x60;  // black on brown
constexpr console::Attribute kBrownHigh = 0x68;

// Space as the first key makes "(В)ыход" current and opens the dialog on the next pass.
const Input kOpen{" "};

TEST(ExitDialog, AsksInBlackOnBrownWithYesCurrent) {
  Session s;
  s.run({kOpen});
  EXPECT_EQ(s.text(20, 15, 33), "Вы действительно хотите выйти ?  ");
  EXPECT_EQ(s.attr(20, 15), kQuestion);
  EXPECT_EQ(s.attr(50, 15), kQuestion);
  // "Да " is drawn in the question's colours with intensity, then the dialog waits.
  EXPECT_EQ(s.text(20, 16, 3), "Да ");
  EXPECT_EQ(s.attr(20, 16), kBrownHigh);
  EXPECT_EQ(s.cursor_x(), 23);
  EXPECT_EQ(s.cursor_y(), 16);
}

TEST(ExitDialog, SpaceSpaceAndAKeyEndWithZero) {
  Session s;
  s.run({kOpen, Space, Space, "x"});
  EXPECT_TRUE(s.ended());
  EXPECT_EQ(s.exit_code(), 0);
  EXPECT_TRUE(s.stop_message().empty());
}

TEST(ExitDialog, LeavingMessageScrollsTheWindowByOneRow) {
  Session s;
  s.run({kOpen, Space, Space});
  EXPECT_FALSE(s.ended()) << "the main loop still waits for the key the message asks for";
  // "Да Нажмите ещё раз на пробелНет" filled row 16; the blank and the 30 characters of the
  // last message ended in the bottom-right cell, so the window moved up.
  EXPECT_EQ(s.text(20, 16, 31), " Нажмите на какуюнибудь клавишу");
  EXPECT_EQ(s.text(20, 17, 31), std::string(31, ' '));
  EXPECT_EQ(s.attr(20, 17), kNormal);
  // The question stays; the grey blank lands at the work area's top-left.
  EXPECT_EQ(s.text(20, 15, 31), "Вы действительно хотите выйти ?");
  EXPECT_EQ(s.attr(1, 2), kGrey);
}

TEST(ExitDialog, NoThenSpaceClosesAndTheProgramGoesOn) {
  Session s;
  s.run({kOpen, Right, Space});
  EXPECT_EQ(s.text(20, 16, 31), "Да Нет Нажмите на какуюнибудь к");
  EXPECT_EQ(s.text(20, 17, 6), "лавишу");
  EXPECT_EQ(s.attr(20, 16), kNormal);
  EXPECT_EQ(s.attr(23, 16), kHigh);
  EXPECT_FALSE(s.ended());

  s.run({kOpen, Right, Space, "K", "x"});
  EXPECT_FALSE(s.ended());
  EXPECT_EQ(s.attr(1, 25), kHigh) << "K went to the main menu";
  EXPECT_EQ(s.row(15), "") << "the dialog is gone";
}

TEST(ExitDialog, KeyOtherThanSpaceOnYesIsDroppedAndSpaceThenCloses) {
  Session s;
  // x, read right after "Да", confirms nothing: "Нет" is drawn and the dialog reads again.
  s.run({kOpen, "x"});
  EXPECT_EQ(s.text(20, 15, 31), "Вы действительно хотите выйти ?");
  EXPECT_EQ(s.text(20, 16, 7), "Да Нет ");
  EXPECT_EQ(s.attr(20, 16), kBrownHigh);
  EXPECT_EQ(s.cursor_x(), 27);
  EXPECT_EQ(s.cursor_y(), 16);

  // Space there closes the dialog unconfirmed, and the program goes on past two more keys.
  s.run({kOpen, "x", Space});
  EXPECT_EQ(s.text(20, 16, 31), "Да Нет Нажмите на какуюнибудь к");
  s.run({kOpen, "x", Space, "y", "z"});
  EXPECT_FALSE(s.ended());
  EXPECT_EQ(s.row(15), "") << "the dialog is gone";
}

TEST(ExitDialog, OnceConfirmedNoStillLeaves) {
  Session s;
  // After the first Space the dialog waits at its second read, where an arrow's 0 arrives
  // and its 77 is dropped at the next pass: Right moves nothing, typing M does.
  s.run({kOpen, Space, Right});
  EXPECT_EQ(s.attr(20, 16), kHigh) << s.dump();
  EXPECT_EQ(s.attr(23, 16), kNormal);

  s.run({kOpen, Space, "M"});
  EXPECT_EQ(s.attr(20, 16), kNormal);
  EXPECT_EQ(s.attr(23, 16), kHigh);

  for (const Input& move : {Right, Input("M")}) {
    s.run({kOpen, Space, move, Space, "x"});
    EXPECT_EQ(s.exit_code(), 0);
  }
}

}  // namespace
}  // namespace classbook::testing
