// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The text console: an 80 x 25 screen of code page 866 cells with output windows, the
// keyboard as the program's key codes, and the terminal behind both.
//
// The screen model (Screen) changes only memory. A Terminal shows it and delivers keys:
// the host's terminal module on a real terminal (open_terminal), the test harness's in-memory
// one in scripted sessions.
// Console puts the two together and adds the keyboard operations the menus call.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace classbook::console {

// ---- The screen model ------------------------------------------------------------------

// Attribute byte: foreground in bits 0-3 (bit 3 intensity), background in bits 4-6, blink
// in bit 7.
using Attribute = std::uint8_t;

struct Cell {
  std::uint8_t ch = ' ';  // code page 866
  Attribute attr = 0x07;
  // False for a cell the program has never written: the terminal keeps showing whatever it
  // showed before the program started there.
  bool known = false;
  bool operator==(const Cell&) const = default;
};

// A rectangle in 1-based screen coordinates, corners inclusive.
struct Window {
  int x1 = 1, y1 = 1, x2 = 80, y2 = 25;
  int width() const { return x2 - x1 + 1; }
  int height() const { return y2 - y1 + 1; }
  bool operator==(const Window&) const = default;
};

class Screen {
 public:
  static constexpr int kWidth = 80;
  static constexpr int kHeight = 25;

  // The start attribute is the attribute under the cursor at start, bit 7 cleared.
  explicit Screen(Attribute start_attribute = 0x07);

  // Accepted only if 1 <= x1 <= x2 <= 80 and 1 <= y1 <= y2 <= 25; then the cursor goes to
  // the window's top-left. Otherwise nothing changes.
  void set_window(int x1, int y1, int x2, int y2);
  void set_window(const Window& w) { set_window(w.x1, w.y1, w.x2, w.y2); }
  // Blanks in the current attribute over the window; cursor to its top-left.
  void clear_window();
  // Window-relative; ignored outside the window.
  void goto_xy(int x, int y);
  void set_background(int c);
  void set_foreground(int c);
  void high_video();
  void norm_video();

  // Characters at the cursor in the current attribute; CR, LF, BS and BEL act.
  void write_char(std::uint8_t c);
  void write_text(std::string_view s);
  void write_line(std::string_view s);

  // ---- what the model holds
  // 1-based screen coordinates. Inline: the frame writer reads all 2000 cells at every key wait.
  const Cell& cell(int x, int y) const { return row(y)[x - 1]; }
  // Row y's 80 cells, from column 1.
  const Cell* row(int y) const {
    settle(y);
    return &cells_[static_cast<std::size_t>((y - 1) * kWidth)];
  }
  const Window& window() const { return window_; }
  Attribute attribute() const { return attr_; }
  Attribute start_attribute() const { return start_attr_; }
  // The cursor, window-relative (1-based) and on the screen.
  int where_x() const { return cx_; }
  int where_y() const { return cy_; }
  int cursor_screen_x() const { return window_.x1 + cx_ - 1; }
  int cursor_screen_y() const { return window_.y1 + cy_ - 1; }
  // How many times BEL was written since start; the terminal beeps for each new one.
  unsigned long beeps() const { return beeps_; }
  // Grows whenever a cell of row y (1-based) takes a new value, and only then: a reader who
  // remembers it knows the row is as it was without looking at its cells.
  std::uint32_t row_version(int y) const { return row_versions_[y - 1]; }
  // Grows whenever a cell of row y comes to look different on the terminal (a blank shows
  // only its background), and only then: a row cleared again in another foreground keeps it.
  // (It may grow where the look stayed; it never stays where the look changed.)
  std::uint32_t look_version(int y) const { return look_versions_[y - 1]; }

 private:
  void line_feed();
  void scroll_up();
  Cell& at(int x, int y) {
    settle(y);
    return cells_[(y - 1) * kWidth + (x - 1)];
  }
  // A row cleared again in another foreground over blanks in the same background is not
  // filled at once (the main loop does that at most keys, over the whole work area, whose
  // look stays): its bit is set in stale_rows_, and its cells still hold the blanks of an
  // earlier clear, in stale_attr_. It is filled when anything looks at its cells or writes
  // there, so that no reader ever sees the stale blanks.
  void settle(int y) const {
    if (stale_rows_ & (1u << (y - 1))) [[unlikely]]
      fill_stale_row(y);
  }
  void fill_stale_row(int y) const;
  // Sets a cell, counting a change of its row only when the value differs, and of its look
  // only when it looks different.
  void put(int x, int y, Cell value);

  mutable std::array<Cell, kWidth * kHeight> cells_{};
  std::array<std::uint32_t, kHeight> row_versions_{};
  std::array<std::uint32_t, kHeight> look_versions_{};
  // For a row that clear_window made whole blanks and nothing wrote since: their attribute;
  // else kNotBlankRow.
  static constexpr std::int16_t kNotBlankRow = -1;
  std::array<std::int16_t, kHeight> blank_row_attr_;
  mutable std::uint32_t stale_rows_ = 0;
  std::array<Attribute, kHeight> stale_attr_{};
  Window window_;
  int cx_ = 1, cy_ = 1;
  Attribute attr_;
  Attribute start_attr_;
  unsigned long beeps_ = 0;
};

// ---- Keys -------------------------------------------------------------------------------

// One key as the keyboard delivers it: a one-code key (a code page 866 character or a
// control code), a two-code key (0 followed by its scan code), or Ctrl-Break.
struct Key {
  enum class Kind : std::uint8_t { Code, Extended, Break };
  Kind kind = Kind::Code;
  std::uint8_t code = 0;  // the character code, or the scan code of an Extended key
  bool operator==(const Key&) const = default;
};

// The colours the register paints with, by the numbers set_background and set_foreground
// take. set_background keeps the low three bits, so kLightGrey gives the light-grey
// background (7); as a foreground it would be white.
inline constexpr int kBlack = 0, kBrown = 6, kLightGrey = 15;

// Scan codes of the two-code keys the program uses.
inline constexpr std::uint8_t kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77;
inline constexpr std::uint8_t kSpace = 32, kEsc = 27, kEnter = 13, kBackspace = 8;

// ---- The terminal behind the model ------------------------------------------------------

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Shows the screen as it is now, with the cursor at the model's cursor, then waits for
  // the next key and returns it.
  virtual Key next_key(const Screen& screen) = 0;
  // Shows the screen as it is now (before the program ends).
  virtual void show(const Screen& screen) = 0;
};

// Thrown to end the program with an exit code from wherever it waits: Ctrl-Break (255) and
// the terminal's hang-up or termination signals. Unwinds to the program entry.
struct ProgramEnd {
  int exit_code;
};

// The operations the menus call: the screen model plus the keyboard.
class Console : public Screen {
 public:
  explicit Console(Terminal& terminal, Attribute start_attribute = 0x07)
      : Screen(start_attribute), terminal_(terminal) {}

  // Waits for a key and returns its character code. A two-code key returns 0 and keeps its
  // scan code, which the next call returns without waiting. Ctrl-Break writes "^C" and a
  // line end and ends the program with 255 (ProgramEnd).
  std::uint8_t read_key();
  // Line editor at the cursor with echo; at most 126 characters are held. BS or Ctrl-S
  // removes the last, Esc or Ctrl-A all; Enter ends the line and echoes CR LF. Other keys,
  // and two-code keys whole, are ignored.
  std::string read_line();
  // Shows the screen as it is now; called before the program ends.
  void show() { terminal_.show(*this); }

 private:
  Key next_key();
  [[noreturn]] void ctrl_break();

  Terminal& terminal_;
  std::optional<std::uint8_t> pending_scan_;
};

// ---- The host's terminal ----------------------------------------------------------------

// True when standard input and output are both terminals.
bool on_a_terminal();

// A UTF-8 text as the locale's character set spells it, for what a program writes on its
// standard streams outside the screen: a character the set lacks is shown by the same
// stand-in as on the screen. (On Windows the console takes Unicode itself.)
std::string in_locale_charset(std::string_view utf8_text);
// A text typed in the locale's character set (a command-line argument) as UTF-8; nothing
// when its bytes are no text of that set.
std::optional<std::string> utf8_from_locale(std::string_view text);

// Writes a UTF-8 text for people on a standard stream, after what the stream holds already:
// in the locale's character set; on a Windows console in Unicode whatever its code page, and
// to a Windows file or pipe as the UTF-8 bytes (LF stays LF, as on every host).
void write_text(std::FILE* to, std::string_view utf8_text);

// A stream for the UTF-8 lines a program writes for people on a standard stream: they reach
// `to` in the locale's character set (the stream is `to` itself where that set is UTF-8).
// A failed write of `to` is an error of this stream too. Flushed when it goes.
class LocaleStream {
 public:
  explicit LocaleStream(std::FILE* to);
  ~LocaleStream();
  LocaleStream(const LocaleStream&) = delete;
  LocaleStream& operator=(const LocaleStream&) = delete;
  std::FILE* get() const { return stream_; }

 private:
  std::FILE* to_;
  std::FILE* stream_;
};

// The terminal the program runs on, from the host's terminal module: raw mode for as long as
// it lives, put back as it was found when it is destroyed (and on a fatal signal). Ends the
// program with ProgramEnd on SIGTERM, SIGHUP and SIGINT from outside.
std::unique_ptr<Terminal> open_terminal();

}  // namespace classbook::console
