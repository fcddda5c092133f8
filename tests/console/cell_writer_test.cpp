// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The cell writer: what a cell-by-cell console is handed at each frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/cell_writer.hpp"

namespace classbook::console {
namespace {

// "x,y:text" for each run, the text as the runs' characters (ASCII in these tests).
std::vector<std::string> describe(const std::vector<CellRun>& runs) {
  std::vector<std::string> out;
  for (const CellRun& run : runs) {
    std::string text;
    for (const ConsoleCell& c : run.cells) text += static_cast<char>(c.ch);
    out.push_back(std::to_string(run.x) + "," + std::to_string(run.y) + ":" + text);
  }
  return out;
}

TEST(CellWriter, HandsOutOnlyWhatChangedRowByRow) {
  Screen screen;
  CellWriter writer;
  EXPECT_TRUE(writer.changes(screen).empty()) << "nothing written, nothing to show";

  screen.goto_xy(3, 2);
  screen.write_text("abc");
  screen.goto_xy(1, 5);
  screen.write_text("z");
  EXPECT_EQ(describe(writer.changes(screen)), (std::vector<std::string>{"3,2:abc", "1,5:z"}));
  EXPECT_TRUE(writer.changes(screen).empty()) << "a second frame of the same model is empty";

  // Two changes in a row go out as one run with the unchanged cells between them.
  screen.goto_xy(3, 2);
  screen.write_text("A");
  screen.goto_xy(5, 2);
  screen.write_text("C");
  EXPECT_EQ(describe(writer.changes(screen)), (std::vector<std::string>{"3,2:AbC"}));

  writer.invalidate();
  EXPECT_EQ(describe(writer.changes(screen)), (std::vector<std::string>{"3,2:AbC", "1,5:z"}));
}

TEST(CellWriter, NeverCoversACellTheProgramNeverWrote) {
  Screen screen;
  CellWriter writer;
  screen.goto_xy(1, 1);
  screen.write_text("ab");
  screen.goto_xy(5, 1);
  screen.write_text("cd");
  // Columns 3 and 4 keep what the console showed before the program started.
  EXPECT_EQ(describe(writer.changes(screen)), (std::vector<std::string>{"1,1:ab", "5,1:cd"}));
  screen.goto_xy(2, 1);
  screen.write_text("B");
  screen.goto_xy(6, 1);
  screen.write_text("D");
  EXPECT_EQ(describe(writer.changes(screen)), (std::vector<std::string>{"2,1:B", "6,1:D"}));
}

TEST(CellWriter, ACellChangesOnlyWhenItLooksDifferent) {
  Screen screen;
  CellWriter writer;
  screen.write_text("a b");
  writer.changes(screen);
  // The blank's foreground and the letter's blink change nothing the console shows.
  screen.goto_xy(2, 1);
  screen.set_foreground(12);
  screen.write_text(" ");
  screen.goto_xy(1, 1);
  screen.set_foreground(7 + 128);  // light grey, blinking
  screen.write_text("a");
  EXPECT_TRUE(writer.changes(screen).empty());
  // New letters on both sides: the blank between them goes out as the console shows it.
  screen.set_foreground(7);
  screen.goto_xy(1, 1);
  screen.write_text("A");
  screen.goto_xy(3, 1);
  screen.write_text("B");
  const std::vector<CellRun> runs = writer.changes(screen);
  EXPECT_EQ(describe(runs), (std::vector<std::string>{"1,1:A B"}));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].cells[1].attributes, 0x07);
  // A new background for the blank is a change.
  screen.set_background(1);
  screen.goto_xy(2, 1);
  screen.write_text(" ");
  EXPECT_EQ(describe(writer.changes(screen)), (std::vector<std::string>{"2,1: "}));
}

TEST(CellWriter, GivesUnicodeAndTheConsolesOwnColourNumbers) {
  Cell cell;
  cell.ch = 0x94;    // Ф
  cell.attr = 0x1E;  // yellow on blue
  EXPECT_EQ(console_cell(cell), (ConsoleCell{u'Ф', 0x1E}));
  cell.ch = 0xC9;    // ╔
  cell.attr = 0xCF;  // blinking white on red: the console shows no blink
  EXPECT_EQ(console_cell(cell), (ConsoleCell{u'╔', 0x4F}));
  cell.ch = 0x01;  // the glyph DOS shows for a control byte
  EXPECT_EQ(console_cell(cell).ch, u'☺');
}

TEST(CellWriter, SoundsEachNewBeepOnce) {
  Screen screen;
  CellWriter writer;
  EXPECT_FALSE(writer.take_beep(screen));
  screen.write_char(7);
  screen.write_char(7);
  EXPECT_TRUE(writer.take_beep(screen));
  EXPECT_FALSE(writer.take_beep(screen));
}

}  // namespace
}  // namespace classbook::console
