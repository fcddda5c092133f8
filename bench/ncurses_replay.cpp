// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The screens of the school day drawn again by ncurses: the benchmark hands it every screen
// classbook showed, one for each key wait, and sends it the same keys. It draws the next
// screen, refreshes, and waits for a key, so that ncurses's bytes for the very same screens
// can be set beside classbook's.
//
//   bench_ncurses SCREENS
//
// SCREENS holds, for each key wait, the cursor (column, row, 0-based; two 32-bit numbers)
// then 25 x 80 cells of a character (a 32-bit code point) and a style (32 bits: foreground
// SGR code, background SGR code << 8, blink << 17; 0 for the terminal's default colour).
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

#include <curses.h>

namespace {

constexpr int kColumns = 80, kRows = 25;
constexpr std::uint32_t kBlinkBit = 1u << 17;

// A curses colour number from an SGR code: 30-37 and 40-47 are colours 0-7, 90-97 are 8-15,
// and 0 is the default (-1).
short colour_of(std::uint32_t sgr) {
  if (sgr >= 30 && sgr <= 37) return static_cast<short>(sgr - 30);
  if (sgr >= 40 && sgr <= 47) return static_cast<short>(sgr - 40);
  if (sgr >= 90 && sgr <= 97) return static_cast<short>(sgr - 90 + 8);
  return -1;
}

// The colour pair of a foreground and background, made on first use.
short pair_of(short fg, short bg) {
  static std::map<std::pair<short, short>, short> pairs;
  const auto [at, fresh] = pairs.try_emplace({fg, bg}, static_cast<short>(pairs.size() + 1));
  if (fresh) init_pair(at->second, fg, bg);
  return at->second;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_ncurses SCREENS\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) return 1;
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  start_color();
  use_default_colors();
  std::vector<std::uint32_t> cells(static_cast<std::size_t>(kColumns * kRows * 2));
  std::uint32_t cursor[2];
  while (in.read(reinterpret_cast<char*>(cursor), sizeof cursor) &&
         in.read(reinterpret_cast<char*>(cells.data()),
                 static_cast<std::streamsize>(cells.size() * sizeof cells[0]))) {
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < kColumns; ++x) {
        const std::size_t i = static_cast<std::size_t>((y * kColumns + x) * 2);
        const wchar_t text[2] = {static_cast<wchar_t>(cells[i]), 0};
        const std::uint32_t style = cells[i + 1];
        const short pair = pair_of(colour_of(style & 0xFF), colour_of(style >> 8 & 0xFF));
        cchar_t cell;
        setcchar(&cell, text, (style & kBlinkBit) ? A_BLINK : A_NORMAL, pair, nullptr);
        mvadd_wch(y, x, &cell);
      }
    move(static_cast<int>(cursor[1]), static_cast<int>(cursor[0]));
    refresh();
    char key[256];
    if (read(STDIN_FILENO, key, sizeof key) <= 0) break;
  }
  endwin();
  return 0;
}
