// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Inside the console room: the frame writer, which turns the screen model into terminal bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/console/charset.hpp"
#include "platform/console/console.hpp"

namespace classbook::console {

// What a terminal is known to do, as the terminal host tells the frame writer.
struct TerminalTraits {
  // ECH and EL erase in the current background colour, as xterm does. GNU screen erases in
  // the default colour instead: there runs of blanks are written out.
  bool erases_in_background = true;
  // The terminal's width: EL (erase to the end of the row) only leaves the cells right of the
  // 80 x 25 area alone when there are none. 0 when the width is not known.
  int columns = Screen::kWidth;
};

// The bytes of the frame being made, put straight into room made beforehand: the writer
// makes room for a row's worth before each row and then appends without a check per byte.
class FrameBytes {
 public:
  // Room for `n` more bytes; what is there stays.
  void make_room(std::size_t n) {
    if (size_ + n > capacity_) [[unlikely]]
      grow(n);
  }
  void clear() { size_ = 0; }
  FrameBytes& operator+=(char c) {
    bytes_[size_++] = c;
    return *this;
  }
  FrameBytes& operator+=(std::string_view s) {
    std::memcpy(bytes_.get() + size_, s.data(), s.size());
    size_ += s.size();
    return *this;
  }
  void append(std::size_t n, char c) {
    std::memset(bytes_.get() + size_, c, n);
    size_ += n;
  }
  void append_glyph(const Charset& charset, std::uint8_t ch) {
    size_ += charset.put_glyph(ch, bytes_.get() + size_);
  }
  // Where the next byte goes, for a writer that puts bytes there itself (no more than it made
  // room for), and the end it has written to.
  char* end() { return bytes_.get() + size_; }
  void end_at(char* end) { size_ = static_cast<std::size_t>(end - bytes_.get()); }
  // Puts `s` before what is there.
  void prepend(std::string_view s) {
    make_room(s.size());
    std::memmove(bytes_.get() + s.size(), bytes_.get(), size_);
    std::memcpy(bytes_.get(), s.data(), s.size());
    size_ += s.size();
  }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  // Taken once, at the start: out of the way of the code a key runs.
  [[gnu::cold]] [[gnu::noinline]] void grow(std::size_t n) {
    const std::size_t capacity = std::max(capacity_ * 2, size_ + n);
    std::unique_ptr<char[]> bytes(new char[capacity]);  // not filled: only written bytes are read
    if (size_) std::memcpy(bytes.get(), bytes_.get(), size_);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0, capacity_ = 0;
};

// Turns the difference between what the terminal shows and what the model holds into the
// bytes that update it (the terminal's characters, ANSI colours, erasures, as few cursor moves
// and colour changes as the change needs). Pure: it only remembers what it has sent.
//
// Cells are compared by how they look: a blank (space, NUL, no-break space) shows only its
// background, so a blank whose foreground or blink alone changed is left as it stands.
//
// The bytes assume an xterm-compatible terminal of at least 80 x 25 with autowrap on and
// output post-processing off; they never make the terminal scroll.
class FrameWriter {
 public:
  using Terminal = TerminalTraits;

  // Characters go out as `charset` spells them.
  explicit FrameWriter(Terminal terminal = Terminal{}, Charset charset = Charset::utf8());
  explicit FrameWriter(Charset charset) : FrameWriter(Terminal{}, std::move(charset)) {}

  // Bytes that bring the terminal from what was sent last to `screen`, cursor last. Cells the
  // program never wrote are never sent; a new beep is sent once. The bytes stay valid until
  // the next call.
  std::string_view frame(const Screen& screen);
  // Forgets what the terminal shows, so that the next frame repaints every known cell.
  void invalidate();
  // The terminal's width changed (or became known).
  void set_columns(int columns) { terminal_.columns = columns; }

 private:
  void write_row(const Screen& screen, int y);
  void erase_or_write_blanks(const Screen& screen, int& x, int y);
  // Moves the cursor; where it stands already (most cells of a changed span) that is all.
  void move_to(const Screen& screen, int x, int y) {
    if (x_ != x || y_ != y) move_cursor(screen, x, y);
  }
  void move_cursor(const Screen& screen, int x, int y);
  void put_cell(const Cell& cell, int x, int y);
  void set_attribute(Attribute wanted, bool blank);
  int rewrite_cost(const Screen& screen, int from, int to, int y) const;
  Cell& shown(int x, int y) { return shown_[(y - 1) * Screen::kWidth + (x - 1)]; }
  const Cell& shown(int x, int y) const { return shown_[(y - 1) * Screen::kWidth + (x - 1)]; }

  Terminal terminal_;
  Charset charset_;
  // What each cell shows, as the model cell it was brought up to (see frame_writer.cpp).
  std::array<Cell, Screen::kWidth * Screen::kHeight> shown_{};
  // For the rows whose bit is set: another model row that looks exactly as the record's.
  // The other rows' cells are never read, so they are left as they come (no pages touched
  // for them at start).
  std::uint8_t other_look_[sizeof(Cell) * Screen::kWidth * Screen::kHeight];
  std::uint32_t other_look_valid_ = 0;
  // The rows' look versions in the model as last sent; a row whose bit is set in
  // rows_unsent_ is looked at whatever its version (after invalidate()).
  std::array<std::uint32_t, Screen::kHeight> rows_sent_{};
  std::uint32_t rows_unsent_ = ~0u;
  FrameBytes out_;  // the frame being made; its room is kept from frame to frame
  // While a row is written: its last column that differs from the record as bytes. Beyond
  // it every cell looks as the terminal shows it.
  int row_differs_to_ = Screen::kWidth;
  // Where the terminal's cursor stands, 1-based; 0 when not known. After the last column is
  // written the column is unknown: the terminal holds a pending wrap there.
  int x_ = 0, y_ = 0;
  Attribute sgr_ = 0;  // the attribute the terminal has, when sgr_known_
  bool sgr_known_ = false;
  bool cursor_visible_ = false;  // whether the terminal's cursor is known to be shown
  unsigned long beeps_ = 0;
};

}  // namespace classbook::console
