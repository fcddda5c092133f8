// The text console: an 80 x 25 screen of code page 866 cells with output windows, the
// keyboard as the program's key codes, and the terminal behind both.
//
// The screen model (Screen) changes only memory. A Terminal shows it and delivers keys:
// PosixTerminal on a real terminal, the test harness's in-memory one in scripted sessions.
// Console puts the two together and adds the keyboard operations the menus call.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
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
  const Cell& cell(int x, int y) const { return cells_[(y - 1) * kWidth + (x - 1)]; }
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

 private:
  void line_feed();
  void scroll_up();
  Cell& at(int x, int y) { return cells_[(y - 1) * kWidth + (x - 1)]; }
  // Sets a cell, counting a change of its row only when the value differs.
  void put(int x, int y, Cell value) {
    Cell& cell = at(x, y);
    if (cell == value) return;
    cell = value;
    ++row_versions_[y - 1];
  }

  std::array<Cell, kWidth * kHeight> cells_{};
  std::array<std::uint32_t, kHeight> row_versions_{};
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

// Scan codes of the two-code keys the program uses.
inline constexpr std::uint8_t kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77;
inline constexpr std::uint8_t kSpace = 32, kEsc = 27, kEnter = 13, kBackspace = 8;

// The selection step every menu makes after reading its navigation key: one step back or
// forward, then the wrap over entries 1..last. The wrap applies whatever the key was, which
// is what turns the main loop's index 0 into its last entry on the first key.
std::int16_t step_selection(std::int16_t selection, std::uint8_t key, std::uint8_t back,
                            std::uint8_t forward, std::int16_t last);

// Turns the bytes a terminal sends into keys. A pure function of the bytes and of the time
// that passes between them: it reads no clock and no descriptor.
//
// ESC followed at once by a byte that starts no sequence (Alt-x, or Esc typed just before
// x) gives Esc and then that byte's key, so that no key press is lost.
class KeyDecoder {
 public:
  // How long a lone Esc (or an unfinished sequence) waits for more bytes.
  static constexpr std::chrono::milliseconds kEscTimeout{50};

  // Takes one byte; appends any keys it completes to `out`.
  void feed(std::uint8_t byte, std::vector<Key>& out);
  // Tells the decoder that `quiet` has passed since the last byte; once it reaches
  // kEscTimeout, a pending lone Esc is delivered and an unfinished sequence is dropped.
  void elapsed(std::chrono::milliseconds quiet, std::vector<Key>& out);
  // True while bytes are held waiting for more (the caller then polls with kEscTimeout).
  bool pending() const { return !held_.empty(); }

 private:
  // What the held bytes have begun: nothing, an Esc, a control sequence (ESC [), a
  // console function key (ESC [ [), a single-shift sequence (ESC O), a mouse report's
  // three raw bytes, or a UTF-8 character.
  enum class State : std::uint8_t { Ground, Escape, Csi, CsiBracket, Ss3, MouseBytes, Utf8 };

  void start(std::uint8_t byte, std::vector<Key>& out);
  void hold(std::uint8_t byte);
  void finish_sequence(std::vector<Key>& out);
  void reset();

  State state_ = State::Ground;
  std::string held_;              // the bytes of the unfinished key, never empty unless Ground
  std::size_t bytes_wanted_ = 0;  // UTF-8: the character's length; mouse: raw bytes left
};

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

// ---- The real terminal ------------------------------------------------------------------

// What a terminal is known to do, as the terminal host tells the frame writer.
struct TerminalTraits {
  // ECH and EL erase in the current background colour, as xterm does. GNU screen erases in
  // the default colour instead: there runs of blanks are written out.
  bool erases_in_background = true;
  // The terminal's width: EL (erase to the end of the row) only leaves the cells right of the
  // 80 x 25 area alone when there are none. 0 when the width is not known.
  int columns = Screen::kWidth;
};

// Turns the difference between what the terminal shows and what the model holds into the
// bytes that update it (UTF-8, ANSI colours, as few cursor moves and colour changes as the
// change needs). Pure: it only remembers what it has sent.
//
// Cells are compared by how they look: a blank (space, NUL, no-break space) shows only its
// background, so a blank whose foreground or blink alone changed is left as it stands.
//
// The bytes assume an xterm-compatible terminal of at least 80 x 25 with autowrap on and
// output post-processing off; they never make the terminal scroll.
class FrameWriter {
 public:
  using Terminal = TerminalTraits;

  explicit FrameWriter(Terminal terminal = Terminal{});

  // Bytes that bring the terminal from what was sent last to `screen`, cursor last. Cells the
  // program never wrote are never sent; a new beep is sent once. The bytes stay valid until
  // the next call.
  std::string_view frame(const Screen& screen);
  // Forgets what the terminal shows, so that the next frame repaints every known cell.
  void invalidate();
  // The terminal's width changed (or became known).
  void set_columns(int columns) { terminal_.columns = columns; }

 private:
  // The bytes that show one code page 866 character on the terminal.
  struct Glyph {
    char bytes[4];
    std::uint8_t size;
  };

  void write_row(const Screen& screen, int y);
  void erase_or_write_blanks(const Screen& screen, int& x, int y);
  void move_to(const Screen& screen, int x, int y);
  void put_cell(const Cell& cell, int x, int y);
  void set_attribute(Attribute wanted, bool blank);
  void put_glyph(std::uint8_t ch);
  void begin_painting();
  int rewrite_cost(const Screen& screen, int from, int to, int y) const;
  Cell& shown(int x, int y) { return shown_[(y - 1) * Screen::kWidth + (x - 1)]; }

  Terminal terminal_;
  std::array<Glyph, 256> glyphs_;
  std::array<Cell, Screen::kWidth * Screen::kHeight> shown_{};
  // The row versions of the model as last sent; a row whose bit is set in rows_unsent_ is
  // looked at whatever its version (after invalidate()).
  std::array<std::uint32_t, Screen::kHeight> rows_sent_{};
  std::uint32_t rows_unsent_ = ~0u;
  std::string out_;  // the frame being made; its room is kept from frame to frame
  // Where the terminal's cursor stands, 1-based; 0 when not known. After the last column is
  // written the column is unknown: the terminal holds a pending wrap there.
  int x_ = 0, y_ = 0;
  Attribute sgr_ = 0;  // the attribute the terminal has, when sgr_known_
  bool sgr_known_ = false;
  bool cursor_visible_ = false;  // whether the terminal's cursor is known to be shown
  bool drawing_cells_ = false;   // the frame is at its cells, not yet at the final cursor move
  bool painting_ = false;        // this frame has hidden the cursor to paint cells
  unsigned long beeps_ = 0;
};

// True when standard input and output are both terminals.
bool on_a_terminal();

// The terminal the program runs on: raw mode for as long as it lives, restored on every way
// out (its destructor, or an emergency reset on a fatal signal). Ends the program with
// ProgramEnd on SIGTERM, SIGHUP and SIGINT from outside.
class PosixTerminal : public Terminal {
 public:
  PosixTerminal();
  ~PosixTerminal() override;
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  Key next_key(const Screen& screen) override;
  void show(const Screen& screen) override;
  // Puts the terminal back as it was found (cooked mode, cursor shown and below the
  // 80 x 25 area). Safe to call more than once.
  void restore();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace classbook::console
