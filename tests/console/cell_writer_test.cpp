// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The cell writer: what a cell-by-cell console is handed at each frame.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <tuple>
#include <utility>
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

// A terminal behind a console host that passes each cell's colours on as wine's does: a
// light grey foreground as the reset of all colours, the background only where it differs
// from the host's last cell, and never for attribute 7. It records the colours each cell
// came out in.
class HostedTerminal {
 public:
  // The host's last cell and the terminal's colours as something before left them.
  HostedTerminal(std::uint16_t host, int fg, int bg) : host_(host), fg_(fg), bg_(bg) {}

  void write(const std::vector<CellRun>& runs) {
    for (const CellRun& run : runs) {
      for (std::size_t i = 0; i < run.cells.size(); ++i) {
        const std::uint16_t a = run.cells[i].attributes;
        if ((a & 0x0F) != (host_ & 0x0F)) {
          fg_ = a & 0x0F;
          if (fg_ == 7) bg_ = 0;  // the reset
        }
        if ((a & 0xF0) != (host_ & 0xF0) && a != 7) bg_ = (a >> 4) & 0x0F;
        host_ = a;
        shown_[{run.x + static_cast<int>(i), run.y}] = {run.cells[i].ch == u' ' ? -1 : fg_, bg_};
      }
    }
  }

  // Every cell the program wrote, compared with how the terminal shows it: "x,y" of each
  // that differs (a blank shows only its background).
  std::vector<std::string> wrong_cells(const Screen& screen) const {
    std::vector<std::string> wrong;
    for (int y = 1; y <= Screen::kHeight; ++y) {
      for (int x = 1; x <= Screen::kWidth; ++x) {
        const Cell& cell = screen.cell(x, y);
        if (!cell.known) continue;
        const ConsoleCell want = console_cell(cell);
        const auto got = shown_.find({x, y});
        const std::pair<int, int> colours{want.ch == u' ' ? -1 : want.attributes & 0x0F,
                                          (want.attributes >> 4) & 0x0F};
        if (got == shown_.end() || got->second != colours)
          wrong.push_back(std::to_string(x) + "," + std::to_string(y));
      }
    }
    return wrong;
  }

 private:
  std::uint16_t host_;
  int fg_, bg_;
  std::map<std::pair<int, int>, std::pair<int, int>> shown_;
};

void put(Screen& screen, int x, int y, std::uint8_t attr, std::string_view text) {
  screen.set_foreground(attr & 0x0F);
  screen.set_background(attr >> 4);
  screen.goto_xy(x, y);
  screen.write_text(text);
}

TEST(CellWriter, ColoursComeThroughAConsoleHostThatResetsOnLightGrey) {
  // The register's own patterns: the light grey work area around black-on-grey and
  // white-on-grey text, the bottom bar in light grey on black below it, a highlighted
  // entry in white on black, light grey text in the dialog's brown, two letters side by
  // side that only a cell written first can keep right.
  Screen screen;
  put(screen, 1, 1, 0x07, std::string(80, ' '));
  for (int y = 2; y <= 24; ++y) put(screen, 1, y, 0x77, std::string(80, ' '));
  put(screen, 3, 4, 0x70, "Kuznetsova");
  put(screen, 3, 5, 0x7F, "Petrov");
  put(screen, 2, 6, 0x0F, "Teachers");
  put(screen, 10, 6, 0x07, "Pupil");
  put(screen, 5, 10, 0x60, "Exit?");
  put(screen, 10, 10, 0x67, "Yes");
  put(screen, 5, 12, 0x70, "a");
  put(screen, 6, 12, 0x77, "b");
  put(screen, 1, 25, 0x07, "(O)pen (E)xit");
  for (const auto& [host, fg, bg] : {std::tuple{0x07, 7, 0}, {0x70, 0, 7}, {0x1F, 15, 1}}) {
    CellWriter writer;
    HostedTerminal terminal(static_cast<std::uint16_t>(host), fg, bg);
    terminal.write(writer.changes(screen));
    EXPECT_EQ(terminal.wrong_cells(screen), std::vector<std::string>{}) << "host " << host;
  }
}

TEST(CellWriter, EveryFrameOfARandomDayComesThroughRight) {
  // Frames of random changes in the register's colours, each written over the last.
  const std::uint8_t palette[] = {0x07, 0x0F, 0x00, 0x70, 0x77, 0x7F, 0x60, 0x67, 0x4E, 0x17};
  std::mt19937 random(2026);
  Screen screen;
  CellWriter writer;
  HostedTerminal terminal(0x4E, 14, 4);  // the writer does not know what came before
  put(screen, 1, 1, 0x77, std::string(80, ' '));
  for (int frame = 0; frame < 200; ++frame) {
    for (int change = 0; change < 12; ++change) {
      const int x = 1 + static_cast<int>(random() % 70), y = 1 + static_cast<int>(random() % 25);
      const std::size_t length = 1 + random() % 10;
      put(screen, x, y, palette[random() % std::size(palette)],
          std::string(length, random() % 2 ? ' ' : 'x'));
    }
    terminal.write(writer.changes(screen));
    ASSERT_EQ(terminal.wrong_cells(screen), std::vector<std::string>{}) << "frame " << frame;
  }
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
