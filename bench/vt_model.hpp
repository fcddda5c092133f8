// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// A small model of the terminal the program draws on: it takes the bytes sent to an
// xterm-compatible terminal and keeps the cells they leave, so that the benchmark can tell
// which cells a frame really changed. It knows the sequences a text-screen program sends
// (UTF-8 text, CR, LF, BS, BEL, cursor moves, erasing, colours, cursor visibility) and
// counts any other sequence, so that a writer using more of the terminal shows up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace classbook::bench {

class VtModel {
 public:
  // What a cell shows: a character and the graphic rendition it was written in: foreground
  // and background as their SGR codes (0 for the default) in bits 0-7 and 8-15, then bold,
  // blink, reverse and underline from bit 16 on.
  struct Cell {
    char32_t ch = U' ';
    std::uint32_t style = 0;
    bool operator==(const Cell&) const = default;
  };

  VtModel(int columns, int rows);

  void feed(std::string_view bytes);

  const Cell& cell(int x, int y) const { return cells_[y * columns_ + x]; }  // 0-based
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int cursor_x() const { return x_; }
  int cursor_y() const { return y_; }
  // Sequences the model does not know, since the start.
  unsigned long unknown_sequences() const { return unknown_; }
  // Row y (0-based) as UTF-8, trailing blanks dropped.
  std::string row_text(int y) const;

  // Whether two cells look the same on a terminal: blanks by their background alone.
  static bool looks_alike(const Cell& a, const Cell& b);
  // A lower bound of the bytes that bring a terminal showing `before` to `now` without
  // scrolling or repeating: the UTF-8 of every character that must be written, and at least
  // one erasure where blanks must change. No cursor move or colour is counted.
  static std::size_t least_bytes(const VtModel& before, const VtModel& now);
  // The UTF-8 bytes of the characters of every cell of the top-left columns x rows.
  std::size_t repaint_bytes(int columns, int rows) const;

 private:
  void print(char32_t ch);
  void line_feed();
  void control_sequence(char final);
  void select_graphic_rendition();
  void erase(int x1, int y, int x2);
  int parameter(std::size_t i, int if_missing) const;

  int columns_, rows_;
  std::vector<Cell> cells_;
  int x_ = 0, y_ = 0;
  bool wrap_pending_ = false;
  std::uint32_t style_ = 0;

  // The parser: ground, after ESC, inside CSI, inside a UTF-8 character.
  enum class State { Ground, Escape, Csi, Utf8 } state_ = State::Ground;
  std::string params_;
  char32_t utf8_ = 0;
  int utf8_left_ = 0;
  unsigned long unknown_ = 0;
};

}  // namespace classbook::bench
