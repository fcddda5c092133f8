// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The frame writer, tested by effect: its bytes are replayed into a small terminal of exactly
// 80 x 25 cells that understands only what the writer may send, and the replay must then
// show the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/frame_writer.hpp"
#include "platform/cp866/cp866.hpp"

namespace classbook::console {
namespace {

using namespace classbook::cp866::literals;

// What stood on the terminal before the program started.
constexpr char32_t kBefore = U'#';
constexpr int kDefault = -1;  // the terminal's own colour, which the writer never relies on

// How the terminal under test treats erasures and how wide it is.
struct Kind {
  const char* name;
  bool erases_in_default;  // GNU screen's way: ECH and EL blank in the default colours
  int columns;
  FrameWriter::Terminal writer_terminal() const { return {!erases_in_default, columns}; }
};
const Kind kXterm{"xterm, 80 columns", false, 80};
const Kind kKinds[] = {kXterm, {"xterm, 100 columns", false, 100}, {"GNU screen", true, 80}};

// A terminal of `columns` x 25 with autowrap: writing the last column holds a pending wrap,
// and the next printable character wraps (and at the bottom row scrolls, which the writer
// must never cause). It knows what an xterm-compatible writer may send; anything else is a
// failure.
class Replay {
 public:
  struct Shown {
    char32_t ch = kBefore;
    int fg = kDefault, bg = kDefault;
    bool blink = false;
  };

  explicit Replay(Kind kind = kXterm)
      : kind_(kind), cells_(static_cast<std::size_t>(kind.columns * Screen::kHeight)) {}

  void feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (c == 0x1B) {
        i = control_sequence(bytes, i);
        continue;
      }
      ++i;
      if (c == '\r') {
        x_ = 1, pending_wrap_ = false;
      } else if (c == '\n') {
        line_feed();  // output post-processing is off: the column stays
      } else if (c == '\b') {
        x_ = std::max(1, x_ - 1), pending_wrap_ = false;
      } else if (c == '\a') {
        ++bells;
      } else if (c < 0x20 || c == 0x7F) {
        ADD_FAILURE() << "control byte " << int(c) << " sent";
      } else {
        const auto d = cp866::decode_utf8(bytes.substr(i - 1));
        ASSERT_NE(d.length, 0u) << "invalid UTF-8 at byte " << i - 1;
        print(d.code_point);
        i += d.length - 1;
      }
    }
  }

  // Another program's output over the whole terminal, in colours the writer never knew.
  void scribble() {
    for (auto& cell : cells_) cell = {U'X', 2, 4, false};
    x_ = 40, y_ = 12, fg_ = 2, bg_ = 4;
  }

  const Shown& at(int x, int y) const {
    return cells_[static_cast<std::size_t>((y - 1) * kind_.columns + (x - 1))];
  }
  int x() const { return x_; }
  int y() const { return y_; }
  bool pending_wrap() const { return pending_wrap_; }
  int columns() const { return kind_.columns; }

  int bells = 0;
  bool scrolled = false;
  bool cursor_visible = false;
  int cursor_toggles = 0;  // how many times the cursor was hidden or shown

 private:
  Shown& cell(int x, int y) {
    return cells_[static_cast<std::size_t>((y - 1) * kind_.columns + (x - 1))];
  }

  // Parses "ESC [ [?] params final" from bytes[i] and acts on it; returns the next index.
  std::size_t control_sequence(std::string_view bytes, std::size_t i) {
    std::size_t j = i + 1;
    if (j >= bytes.size() || bytes[j] != '[') {
      ADD_FAILURE() << "ESC not followed by [";
      return j;
    }
    ++j;
    const bool private_mode = j < bytes.size() && bytes[j] == '?';
    if (private_mode) ++j;
    std::vector<int> params;
    std::string number;
    while (j < bytes.size() &&
           (std::isdigit(static_cast<unsigned char>(bytes[j])) || bytes[j] == ';')) {
      if (bytes[j] == ';') {
        params.push_back(number.empty() ? -1 : std::stoi(number));
        number.clear();
      } else {
        number += bytes[j];
      }
      ++j;
    }
    params.push_back(number.empty() ? -1 : std::stoi(number));
    if (j >= bytes.size()) {
      ADD_FAILURE() << "control sequence cut short";
      return j;
    }
    const char final_byte = bytes[j];
    auto param = [&](std::size_t k) { return k < params.size() && params[k] > 0 ? params[k] : 1; };
    if (private_mode && params == std::vector<int>{25} &&
        (final_byte == 'l' || final_byte == 'h')) {
      cursor_visible = final_byte == 'h';
      ++cursor_toggles;
      return j + 1;
    }
    if (private_mode) {
      ADD_FAILURE() << "unexpected private mode sequence";
      return j + 1;
    }
    switch (final_byte) {
      case 'H':
        y_ = param(0), x_ = param(1);
        EXPECT_LE(y_, Screen::kHeight);
        EXPECT_LE(x_, Screen::kWidth);
        break;
      case 'A':
        y_ = std::max(1, y_ - param(0));
        break;
      case 'B':
        y_ = std::min(Screen::kHeight, y_ + param(0));
        break;
      case 'C':
        x_ = std::min(kind_.columns, x_ + param(0));
        break;
      case 'D':
        x_ = std::max(1, x_ - param(0));
        break;
      case 'G':
        x_ = std::min(kind_.columns, param(0));
        break;
      case 'd':
        y_ = std::min(Screen::kHeight, param(0));
        break;
      case 'X':
        erase(x_, std::min(kind_.columns, x_ + param(0) - 1));
        break;
      case 'K':
        EXPECT_EQ(params, std::vector<int>{-1}) << "only EL to the end of the row is expected";
        erase(x_, kind_.columns);
        break;
      case 'm':
        select_graphic_rendition(params);
        break;
      default:
        ADD_FAILURE() << "unexpected control sequence ending in " << final_byte;
    }
    pending_wrap_ = false;
    return j + 1;
  }

  void select_graphic_rendition(const std::vector<int>& params) {
    static constexpr int kDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // ANSI colour -> DOS colour
    for (const int p : params) {
      if (p == 0 || p == -1) {
        fg_ = bg_ = kDefault, blink_ = false;
      } else if (p >= 30 && p <= 37) {
        fg_ = kDos[p - 30];
      } else if (p >= 90 && p <= 97) {
        fg_ = kDos[p - 90] | 0x08;
      } else if (p >= 40 && p <= 47) {
        bg_ = kDos[p - 40];
      } else if (p == 5 || p == 25) {
        blink_ = p == 5;
      } else {
        ADD_FAILURE() << "unexpected SGR parameter " << p;
      }
    }
  }

  void erase(int x1, int x2) {
    for (int x = x1; x <= x2; ++x)
      cell(x, y_) = {U' ', kDefault, kind_.erases_in_default ? kDefault : bg_, false};
  }

  void line_feed() {
    pending_wrap_ = false;
    if (y_ < Screen::kHeight) {
      ++y_;
    } else {
      scrolled = true;
    }
  }

  void print(char32_t ch) {
    if (pending_wrap_) {
      x_ = 1;
      line_feed();
    }
    EXPECT_TRUE(fg_ != kDefault && bg_ != kDefault) << "a character sent before its colours";
    cell(x_, y_) = {ch, fg_, bg_, blink_};
    if (x_ == kind_.columns) {
      pending_wrap_ = true;
    } else {
      ++x_;
    }
  }

  Kind kind_;
  std::vector<Shown> cells_;
  int x_ = 1, y_ = 1;
  int fg_ = kDefault, bg_ = kDefault;
  bool blink_ = false;
  bool pending_wrap_ = false;
};

bool is_blank(char32_t ch) {
  return ch == U' ' || ch == U'\u00A0';
}

// Whether the terminal shows the model's cell: a blank by its background alone, any other
// character with all its colours.
bool shows(const Replay::Shown& shown, const Cell& cell) {
  const char32_t ch = cp866::to_unicode_table[cell.ch];
  const int bg = cell.attr >> 4 & 7;
  if (is_blank(ch)) return is_blank(shown.ch) && shown.bg == bg;
  return shown.ch == ch && shown.fg == (cell.attr & 15) && shown.bg == bg &&
         shown.blink == ((cell.attr & 0x80) != 0);
}

// The replay shows the model: every known cell as it looks, every unknown cell as it was
// before the frame (`before`, or what stood there before the program), the cells right of
// the 80 x 25 area untouched, the cursor at the model's cursor, shown, and nothing scrolled.
void expect_shows(const Replay& replay, const Screen& screen, const Replay* before = nullptr) {
  int wrong = 0;
  for (int y = 1; y <= Screen::kHeight; ++y) {
    for (int x = 1; x <= replay.columns(); ++x) {
      const Replay::Shown& shown = replay.at(x, y);
      const Replay::Shown old = before ? before->at(x, y) : Replay::Shown{};
      const bool known = x <= Screen::kWidth && screen.cell(x, y).known;
      const bool right = known ? shows(shown, screen.cell(x, y))
                               : shown.ch == old.ch && shown.fg == old.fg && shown.bg == old.bg;
      if (!right && ++wrong <= 5)
        ADD_FAILURE() << "cell (" << x << "," << y << ") shows U+" << std::hex << unsigned(shown.ch)
                      << std::dec << " fg " << shown.fg << " bg " << shown.bg
                      << (known ? "" : ", a cell the program never wrote");
    }
  }
  EXPECT_EQ(replay.x(), screen.cursor_screen_x());
  EXPECT_EQ(replay.y(), screen.cursor_screen_y());
  EXPECT_FALSE(replay.pending_wrap());
  EXPECT_TRUE(replay.cursor_visible);
  EXPECT_FALSE(replay.scrolled) << "the writer made the terminal scroll";
}

using Paint = std::function<void(Screen&)>;

void fill_rows(Screen& s, char ch) {
  s.set_window(1, 1, 80, 24);
  for (int i = 0; i < 80 * 24 - 1; ++i) s.write_char(static_cast<std::uint8_t>(ch));
  s.set_window(1, 1, 80, 25);
}

struct FramePair {
  const char* name;
  Paint first;
  Paint second;
};

const FramePair kPairs[] = {
    {"nothing written, then one character", [](Screen&) {}, [](Screen& s) { s.write_char('A'); }},
    {"menu bar over the grey work area, then a highlight",
     [](Screen& s) {
       s.set_window(1, 2, 80, 25);
       s.set_background(15);
       s.clear_window();
       s.set_window(1, 1, 80, 2);
       s.set_background(0);
       s.write_text("(Ф)айл (П)равка П(р)оизводитель (С)правка"_cp);
     },
     [](Screen& s) {
       s.set_window(1, 1, 80, 2);
       s.high_video();
       s.write_text("(Ф)айл "_cp);
     }},
    {"the bottom row up to its last cell, then the bottom-right cell alone",
     [](Screen& s) {
       s.set_background(1);
       s.clear_window();
       s.set_window(1, 25, 80, 25);
       s.set_background(4);
       s.write_text(std::string(80, 'z'));  // scrolls the one-row window: a blank row
     },
     [](Screen& s) {
       s.set_window(80, 25, 80, 25);
       s.set_background(2);
       s.write_char('Q');
       s.set_window(1, 1, 80, 25);
       s.goto_xy(80, 25);
     }},
    {"every attribute", [](Screen&) {},
     [](Screen& s) {
       for (int a = 0; a < 256; ++a) {
         s.set_background(a >> 4 & 7);
         s.set_foreground((a & 15) + (a & 0x80 ? 16 : 0));
         s.write_char('a');
       }
     }},
    {"every character the console shows", [](Screen& s) { s.clear_window(); },
     [](Screen& s) {
       for (int c = 0; c < 256; ++c)
         if (c != 7 && c != 8 && c != 10 && c != 13) s.write_char(static_cast<std::uint8_t>(c));
     }},
    {"scattered changes over a full screen", [](Screen& s) { fill_rows(s, '.'); },
     [](Screen& s) {
       for (int x : {1, 3, 6, 10, 11, 30, 79, 80}) {
         s.goto_xy(x, 5);
         s.write_char('*');
       }
       s.goto_xy(1, 6);
       s.write_char('+');
       s.goto_xy(80, 24);
       s.write_char('!');  // the last column of the last filled row, then a cell on row 1
       s.goto_xy(2, 1);
       s.set_background(3);
       s.write_char('-');
       s.goto_xy(40, 10);
     }},
    {"last column of a row, then the first of the next", [](Screen& s) { fill_rows(s, 'a'); },
     [](Screen& s) {
       s.set_window(80, 1, 80, 24);
       for (int y = 1; y <= 3; ++y) {
         s.goto_xy(1, y);
         s.write_char('|');
       }
       s.set_window(1, 2, 1, 4);
       for (int y = 1; y <= 3; ++y) {
         s.goto_xy(1, y);
         s.write_char('>');
       }
       s.set_window(1, 1, 80, 25);
     }},
    {"changes on both sides of cells in other colours", [](Screen& s) { s.write_text("abcdef"); },
     [](Screen& s) {
       s.high_video();
       s.goto_xy(1, 1);
       s.write_char('A');
       s.goto_xy(4, 1);
       s.write_char('D');
       s.goto_xy(1, 2);
     }},
    {"only the cursor moves", [](Screen& s) { s.write_text("Да "_cp); },
     [](Screen& s) { s.goto_xy(70, 20); }},
};

TEST(FrameWriter, ReplayShowsTheModelAfterEachFrame) {
  for (const Kind& kind : kKinds)
    for (const FramePair& pair : kPairs) {
      SCOPED_TRACE(std::string(kind.name) + ": " + pair.name);
      Screen screen;
      FrameWriter writer(kind.writer_terminal());
      Replay replay(kind);
      pair.first(screen);
      replay.feed(writer.frame(screen));
      expect_shows(replay, screen);
      pair.second(screen);
      replay.feed(writer.frame(screen));
      expect_shows(replay, screen);
    }
}

TEST(FrameWriter, SendsNothingWhenNothingChanged) {
  Screen screen;
  FrameWriter writer;
  screen.write_text("Tolvane");
  writer.frame(screen);
  EXPECT_EQ(writer.frame(screen), "");
  // A cell written again with the same character and colours is no change either.
  screen.goto_xy(1, 1);
  screen.write_char('T');
  const std::string moved(writer.frame(screen));
  EXPECT_EQ(moved.find('T'), std::string::npos) << "an unchanged cell was sent again";
}

// The main loop clears the work area at every pass, in white once an entry is highlighted:
// blanks that differ only in foreground or blink look the same and cost nothing.
TEST(FrameWriter, BlanksThatChangedOnlyForegroundOrBlinkSendNothing) {
  Screen screen;
  FrameWriter writer;
  Replay replay;
  screen.set_background(7);
  screen.clear_window();
  screen.write_char(0);
  screen.write_char(0xFF);
  replay.feed(writer.frame(screen));
  screen.set_foreground(31);  // white, blinking
  screen.clear_window();
  screen.write_char(0xFF);
  screen.write_char(0);
  EXPECT_EQ(writer.frame(screen), "");
  // What the terminal shows kept its old foreground: a letter in the new one is sent in it.
  screen.write_char('W');
  replay.feed(writer.frame(screen));
  expect_shows(replay, screen);
}

// A row cleared again in another foreground looks as it did, unless a letter among the
// blanks took the new colour too: that letter is sent, wherever it stands in the row.
TEST(FrameWriter, ARowRedrawnInAnotherForegroundSendsOnlyTheLettersThatChanged) {
  for (int column : {1, 2, 3, 6, 8, 9, 40, 79, 80}) {
    Screen screen;
    FrameWriter writer;
    Replay replay;
    screen.set_background(7);
    for (int foreground : {0, 14, 0, 14}) {
      screen.set_foreground(foreground);
      screen.clear_window();
      screen.goto_xy(column, 1);
      screen.write_char('x');
      screen.goto_xy(1, 2);
      const std::string_view bytes = writer.frame(screen);
      EXPECT_NE(bytes.find('x'), std::string_view::npos) << column;
      replay.feed(bytes);
      expect_shows(replay, screen);
    }
  }
}

TEST(FrameWriter, ErasesRunsOfBlanksWhereTheTerminalErasesInTheBackground) {
  struct Case {
    Kind kind;
    std::string_view wanted, unwanted;  // bytes the frame must hold, and must not
  };
  const Case cases[] = {
      {kKinds[0], "\x1b[K", "\x1b[2"},
      {kKinds[1], "\x1b[72X", "\x1b[K"},  // EL would reach past column 80
      {kKinds[2], std::string_view("        ", 8), "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind.name);
    Screen screen;
    FrameWriter writer(c.kind.writer_terminal());
    Replay replay(c.kind);
    screen.set_window(1, 3, 80, 4);
    screen.write_text("12345678" + std::string(72, 'x'));
    replay.feed(writer.frame(screen));
    screen.set_window(9, 3, 80, 3);
    screen.set_background(1);
    screen.clear_window();
    screen.set_window(1, 1, 80, 25);
    const std::string bytes(writer.frame(screen));
    replay.feed(bytes);
    expect_shows(replay, screen);
    EXPECT_NE(bytes.find(c.wanted), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find(c.unwanted), std::string::npos) << bytes;
    if (!c.kind.erases_in_default) {
      EXPECT_LT(bytes.size(), 40u) << bytes;
    }
  }
}

// Typing echoes where the cursor stands: the character alone, no move, no colour. A frame
// goes out in one write, which the terminal draws at once: the cursor is hidden only for a
// frame too large for that (a repaint of the whole screen), and shown again at its end.
TEST(FrameWriter, CursorHiddenOnlyForFramesDrawnInParts) {
  Screen screen;
  FrameWriter writer;
  Replay replay;
  screen.write_text("Имя: "_cp);
  replay.feed(writer.frame(screen));
  const int toggles = replay.cursor_toggles;
  screen.write_char("П"_cp[0]);
  const std::string typed(writer.frame(screen));
  EXPECT_EQ(typed, "П");
  screen.goto_xy(1, 20);
  screen.write_char('*');
  screen.goto_xy(7, 1);
  replay.feed(typed);
  replay.feed(writer.frame(screen));
  expect_shows(replay, screen);
  EXPECT_EQ(replay.cursor_toggles, toggles);

  screen.set_background(1);
  for (int i = 0; i < 24 * 80; ++i) screen.write_char("═"_cp[0]);  // 3 bytes each
  const std::string repaint(writer.frame(screen));
  replay.feed(repaint);
  expect_shows(replay, screen);
  EXPECT_TRUE(repaint.starts_with("\x1b[?25l")) << repaint.substr(0, 20);
  EXPECT_EQ(replay.cursor_toggles, toggles + 2);
  EXPECT_TRUE(replay.cursor_visible);
}

TEST(FrameWriter, ColourChangesSendOnlyThePartsThatChange) {
  struct Case {
    const char* name;
    int background, foreground;  // as set_background / set_foreground take them
    std::string_view sent;
  };
  const Case cases[] = {
      {"foreground to white", 0, 15, "\x1b[97mB"},
      {"background to red", 4, 7, "\x1b[41mB"},
      {"blink on", 0, 7 + 16, "\x1b[5mB"},
      {"both colours", 1, 14, "\x1b[93;44mB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    FrameWriter writer;
    screen.write_char('A');
    writer.frame(screen);
    screen.set_background(c.background);
    screen.set_foreground(c.foreground);
    screen.write_char('B');
    EXPECT_EQ(writer.frame(screen), c.sent);
  }
  // Blink off is its own code, not a reset.
  Screen screen;
  FrameWriter writer;
  screen.set_foreground(7 + 16);
  screen.write_char('A');
  writer.frame(screen);
  screen.set_foreground(7);
  screen.write_char('B');
  EXPECT_EQ(writer.frame(screen), "\x1b[25mB");
}

// Only the cursor moves, over a screen of grey blanks: the cheapest move the known cursor
// allows, with no hiding and showing.
TEST(FrameWriter, MovesTheCursorTheCheapestWay) {
  struct Case {
    const char* name;
    int from_x, from_y, to_x, to_y;
    std::size_t bytes;
  };
  const Case cases[] = {
      {"the row's first column: CR", 10, 5, 1, 5, 1},
      {"the next row's first column: CR LF", 10, 5, 1, 6, 2},
      {"two columns on, over blanks: written again", 10, 5, 12, 5, 2},
      {"back two columns: backspaces", 10, 5, 8, 5, 2},
      {"down in the same column: VPA", 10, 5, 10, 20, 5},
      {"far on in the same row: CUF or HPA", 10, 5, 60, 5, 5},
      {"home: CUP without numbers", 70, 25, 1, 1, 3},
      {"anywhere else: CUP", 10, 5, 60, 20, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    FrameWriter writer;
    Replay replay;
    screen.set_background(7);
    screen.clear_window();
    screen.goto_xy(c.from_x, c.from_y);
    replay.feed(writer.frame(screen));
    screen.goto_xy(c.to_x, c.to_y);
    const std::string bytes(writer.frame(screen));
    replay.feed(bytes);
    expect_shows(replay, screen);
    EXPECT_EQ(bytes.size(), c.bytes);
    EXPECT_EQ(bytes.find('\x1b' + std::string("[?25")), std::string::npos);
  }
}

TEST(FrameWriter, AfterInvalidateRepaintsEveryKnownCellAndOnlyThose) {
  for (const FramePair& pair : kPairs) {
    SCOPED_TRACE(pair.name);
    Screen screen;
    FrameWriter writer;
    Replay replay;
    pair.first(screen);
    pair.second(screen);
    replay.feed(writer.frame(screen));
    // Say the terminal was cleared and drawn over (a resize): unknown cells show blanks and
    // the known ones anything at all.
    Replay scribbled;
    scribbled.scribble();
    writer.invalidate();
    scribbled.feed(writer.frame(screen));
    for (int y = 1; y <= Screen::kHeight; ++y)
      for (int x = 1; x <= Screen::kWidth; ++x) {
        const Cell& cell = screen.cell(x, y);
        if (cell.known) {
          ASSERT_TRUE(shows(scribbled.at(x, y), cell)) << x << "," << y;
        } else {
          ASSERT_EQ(scribbled.at(x, y).ch, U'X') << "unknown cell sent: " << x << "," << y;
        }
      }
    EXPECT_FALSE(scribbled.scrolled);
  }
}

TEST(FrameWriter, BeepsOncePerFrameWithNewBeeps) {
  Screen screen;
  FrameWriter writer;
  Replay replay;
  screen.write_text("\a\a");
  replay.feed(writer.frame(screen));
  EXPECT_EQ(replay.bells, 1);
  replay.feed(writer.frame(screen));
  EXPECT_EQ(replay.bells, 1);
  screen.write_char(7);
  replay.feed(writer.frame(screen));
  EXPECT_EQ(replay.bells, 2);
}

// Many frames of random drawing: windows, colours, text, blanks, scrolling and cursor moves,
// on each kind of terminal.
TEST(FrameWriter, ReplayFollowsRandomDrawing) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    std::mt19937 random(866);
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution(lo, hi)(random); };
    Screen screen;
    FrameWriter writer(kind.writer_terminal());
    Replay replay(kind);
    for (int frame = 0; frame < 300; ++frame) {
      for (int op = pick(1, 6); op > 0; --op) {
        switch (pick(0, 6)) {
          case 0: {
            const int x1 = pick(1, 80), y1 = pick(1, 25);
            screen.set_window(x1, y1, pick(x1, 80), pick(y1, 25));
            break;
          }
          case 1:
            screen.set_background(pick(0, 7));
            screen.set_foreground(pick(0, 31));
            break;
          case 2:
            if (pick(0, 3) == 0) screen.clear_window();
            break;
          case 3:
            for (int n = pick(1, 100); n > 0; --n)
              screen.write_char(static_cast<std::uint8_t>(pick(0, 255)));
            break;
          case 4:
            screen.goto_xy(pick(1, 80), pick(1, 25));
            break;
          case 5:
            screen.write_text("\r\n");
            break;
          case 6:  // blanks of every kind, often in a colour they already show
            for (int n = pick(1, 40); n > 0; --n)
              screen.write_char(std::array<std::uint8_t, 4>{' ', ' ', 0, 0xFF}[pick(0, 3)]);
            break;
        }
      }
      // Cells never written are never sent: the terminal keeps what it showed there.
      const Replay before = replay;
      replay.feed(writer.frame(screen));
      SCOPED_TRACE("frame " + std::to_string(frame));
      expect_shows(replay, screen, &before);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace classbook::console
