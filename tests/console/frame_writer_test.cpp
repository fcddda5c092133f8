// The frame writer, tested by effect: its bytes are replayed into a small terminal of exactly
// 80 x 25 cells that understands only what the writer may send, and the replay must then
// show the model.
#include <gtest/gtest.h>

#include <algorithm>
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
constexpr int kBeforeAttr = -1;

// A terminal of exactly 80 x 25 with autowrap: writing the last column holds a pending wrap,
// and the next printable character wraps (and at the bottom row scrolls, which the writer
// must never cause). Anything the writer is not expected to send is a failure.
class Replay {
 public:
  struct Shown {
    char32_t ch = kBefore;
    int attr = kBeforeAttr;
  };

  Replay() : cells_(Screen::kWidth * Screen::kHeight) {}

  void feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (c == 0x1B) {
        i = control_sequence(bytes, i);
      } else if (c == '\r') {
        x_ = 1, pending_wrap_ = false, ++i;
      } else if (c == '\n') {
        line_feed(), ++i;
      } else if (c == '\a') {
        ++bells, ++i;
      } else if (c < 0x20 || c == 0x7F) {
        ADD_FAILURE() << "control byte " << int(c) << " sent";
        ++i;
      } else {
        const auto d = cp866::decode_utf8(bytes.substr(i));
        ASSERT_NE(d.length, 0u) << "invalid UTF-8 at byte " << i;
        print(d.code_point);
        i += d.length;
      }
    }
  }

  // Another program's output over the whole terminal, in colours the writer never knew.
  void scribble() {
    for (auto& cell : cells_) cell = {U'X', 0x42};
    x_ = 40, y_ = 12, attr_ = 0x42;
  }

  const Shown& at(int x, int y) const { return cells_[(y - 1) * Screen::kWidth + (x - 1)]; }
  int x() const { return x_; }
  int y() const { return y_; }
  bool pending_wrap() const { return pending_wrap_; }

  int bells = 0;
  bool scrolled = false;
  bool cursor_visible = false;

 private:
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
    } else if (private_mode) {
      ADD_FAILURE() << "unexpected private mode sequence";
    } else if (final_byte == 'H') {
      y_ = param(0), x_ = param(1), pending_wrap_ = false;
      EXPECT_LE(y_, Screen::kHeight);
      EXPECT_LE(x_, Screen::kWidth);
    } else if (final_byte == 'C') {
      x_ = std::min(Screen::kWidth, x_ + param(0)), pending_wrap_ = false;
    } else if (final_byte == 'm') {
      select_graphic_rendition(params);
    } else {
      ADD_FAILURE() << "unexpected control sequence ending in " << final_byte;
    }
    return j + 1;
  }

  // Only the full form "ESC [ 0 ; fg ; bg [; 5] m" is expected: it leaves nothing stale on.
  void select_graphic_rendition(const std::vector<int>& params) {
    static constexpr int kDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // ANSI colour -> DOS colour
    ASSERT_FALSE(params.empty());
    EXPECT_EQ(params[0], 0) << "an attribute change starts with a reset";
    int attr = 0;
    for (std::size_t k = 1; k < params.size(); ++k) {
      const int p = params[k];
      if (p >= 30 && p <= 37) {
        attr |= kDos[p - 30];
      } else if (p >= 90 && p <= 97) {
        attr |= kDos[p - 90] | 0x08;
      } else if (p >= 40 && p <= 47) {
        attr |= kDos[p - 40] << 4;
      } else if (p == 5) {
        attr |= 0x80;
      } else {
        ADD_FAILURE() << "unexpected SGR parameter " << p;
      }
    }
    attr_ = attr;
  }

  void line_feed() {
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
      pending_wrap_ = false;
    }
    EXPECT_NE(attr_, kBeforeAttr) << "a character sent before any colours";
    cells_[(y_ - 1) * Screen::kWidth + (x_ - 1)] = {ch, attr_};
    if (x_ == Screen::kWidth) {
      pending_wrap_ = true;
    } else {
      ++x_;
    }
  }

  std::vector<Shown> cells_;
  int x_ = 1, y_ = 1;
  int attr_ = kBeforeAttr;
  bool pending_wrap_ = false;
};

// The replay shows the model: every known cell in its character and colours, every unknown
// cell as it was before the frame (`before`, or what stood there before the program), the
// cursor at the model's cursor, shown, and nothing scrolled.
void expect_shows(const Replay& replay, const Screen& screen, const Replay* before = nullptr) {
  int wrong = 0;
  for (int y = 1; y <= Screen::kHeight; ++y) {
    for (int x = 1; x <= Screen::kWidth; ++x) {
      const Cell& cell = screen.cell(x, y);
      const Replay::Shown& shown = replay.at(x, y);
      const Replay::Shown old = before ? before->at(x, y) : Replay::Shown{};
      const char32_t want_ch = cell.known ? cp866::to_unicode_table[cell.ch] : old.ch;
      const int want_attr = cell.known ? cell.attr : old.attr;
      if (shown.ch != want_ch || shown.attr != want_attr) {
        if (++wrong <= 5)
          ADD_FAILURE() << "cell (" << x << "," << y << "): shows U+" << std::hex
                        << unsigned(shown.ch) << " attr " << shown.attr << ", want U+"
                        << unsigned(want_ch) << " attr " << want_attr;
      }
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
    {"only the cursor moves", [](Screen& s) { s.write_text("Да "_cp); },
     [](Screen& s) { s.goto_xy(70, 20); }},
};

TEST(FrameWriter, ReplayShowsTheModelAfterEachFrame) {
  for (const FramePair& pair : kPairs) {
    SCOPED_TRACE(pair.name);
    Screen screen;
    FrameWriter writer;
    Replay replay;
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
  const std::string moved = writer.frame(screen);
  EXPECT_EQ(moved.find('T'), std::string::npos) << "an unchanged cell was sent again";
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
          ASSERT_EQ(scribbled.at(x, y).ch, cp866::to_unicode_table[cell.ch]) << x << "," << y;
          ASSERT_EQ(scribbled.at(x, y).attr, cell.attr) << x << "," << y;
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

// Many frames of random drawing: windows, colours, text, scrolling and cursor moves.
TEST(FrameWriter, ReplayFollowsRandomDrawing) {
  std::mt19937 random(866);
  auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution(lo, hi)(random); };
  Screen screen;
  FrameWriter writer;
  Replay replay;
  for (int frame = 0; frame < 300; ++frame) {
    for (int op = pick(1, 6); op > 0; --op) {
      switch (pick(0, 5)) {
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

}  // namespace
}  // namespace classbook::console
