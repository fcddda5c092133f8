// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The screen model and the keyboard operations under any sequence of console operations
// decoded from the bytes. After each operation the window lies on the screen, the cursor
// inside the window, and nothing outside the window has changed.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console/console.hpp"

using namespace classbook::console;

namespace {

// Aborting, unlike assert, still stops the run when NDEBUG is defined, and a crash is what the
// fuzzer records as a finding.
void check(bool ok) {
  if (!ok) std::abort();
}

// Reads the fuzzer's bytes in order; zeros once they run out.
struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool empty() const { return at >= size; }
  // At the end `at` stays equal to `size`, so calling this again is harmless and empty() stays
  // true.
  std::uint8_t next() { return at < size ? data[at++] : 0; }
};

// Keys for read_key and read_line come from the same bytes; when they run out the program
// ends as it would on a hang-up.
class ScriptedTerminal : public Terminal {
 public:
  // Holds a reference, so keys and operations draw on one stream: a key read inside an operation
  // moves the place where the next operation starts. The Bytes must outlive the terminal.
  explicit ScriptedTerminal(Bytes& bytes) : bytes_(bytes) {}
  Key next_key(const Screen&) override {
    // The count runs over the whole input, not one operation. With a single byte left, it becomes
    // the kind and the code is 0.
    if (bytes_.empty() || ++keys_ > 4096) throw ProgramEnd{129};
    const std::uint8_t kind = bytes_.next();
    const std::uint8_t code = bytes_.next();
    // Kinds 0-15 give an extended key, 16 a break and the other 239 a plain code. Two bytes are
    // taken in each case, even for a break, which drops its code.
    if (kind < 16) return {Key::Kind::Extended, code};
    if (kind == 16) return {Key::Kind::Break, 0};
    return {Key::Kind::Code, code};
  }
  void show(const Screen&) override {}

 private:
  Bytes& bytes_;
  int keys_ = 0;
};

bool inside(const Window& w, int x, int y) {
  return x >= w.x1 && x <= w.x2 && y >= w.y1 && y <= w.y2;
}

void check_invariants(const Screen& s) {
  const Window& w = s.window();
  check(1 <= w.x1 && w.x1 <= w.x2 && w.x2 <= Screen::kWidth);
  check(1 <= w.y1 && w.y1 <= w.y2 && w.y2 <= Screen::kHeight);
  check(s.where_x() >= 1 && s.where_x() <= w.width());
  check(s.where_y() >= 1 && s.where_y() <= w.height());
  check(inside(w, s.cursor_screen_x(), s.cursor_screen_y()));
}

// The cells come in row order with no coordinates, so two results can be compared only if the
// window was the same for both; the loop checks that first.
std::vector<Cell> outside_window(const Screen& s) {
  std::vector<Cell> cells;
  for (int y = 1; y <= Screen::kHeight; ++y)
    for (int x = 1; x <= Screen::kWidth; ++x)
      if (!inside(s.window(), x, y)) cells.push_back(s.cell(x, y));
  return cells;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes bytes{data, size};
  ScriptedTerminal terminal(bytes);
  // The first byte is the starting attribute. Bit 7 must come out clear even for a byte such as
  // 0xFF.
  Console con(terminal, bytes.next());
  check((con.attribute() & 0x80) == 0);
  try {
    for (int ops = 0; !bytes.empty() && ops < 500; ++ops) {
      const Window before = con.window();
      // Must be taken before the operation runs, since it is the picture the later comparison
      // needs.
      const std::vector<Cell> kept = outside_window(con);
      const std::uint8_t op = bytes.next();
      switch (op % 12) {
        case 0: {
          // Coordinates around the screen's edges, negative ones included.
          const int x1 = static_cast<std::int8_t>(bytes.next()) % 90;
          // The remainder keeps the sign: byte 0xFF is -1 and stays -1, while 100 becomes 10. Rows
          // thus run from -29 to 29 and columns from -89 to 89, past both edges of an 80 by 25
          // screen.
          const int y1 = static_cast<std::int8_t>(bytes.next()) % 30;
          const int x2 = static_cast<std::int8_t>(bytes.next()) % 90;
          const int y2 = static_cast<std::int8_t>(bytes.next()) % 30;
          con.set_window(x1, y1, x2, y2);
          const bool valid = 1 <= x1 && x1 <= x2 && x2 <= 80 && 1 <= y1 && y1 <= y2 && y2 <= 25;
          // A refused window, such as one with x1 = 5 and x2 = 3, must leave the old one in place,
          // not be clipped to fit.
          check(valid ? con.window() == Window{x1, y1, x2, y2} : con.window() == before);
          if (valid) check(con.where_x() == 1 && con.where_y() == 1);
          break;
        }
        case 1:
          con.clear_window();
          check(con.where_x() == 1 && con.where_y() == 1);
          break;
        case 2: {
          const int x = static_cast<std::int8_t>(bytes.next()) % 90;
          const int y = static_cast<std::int8_t>(bytes.next()) % 30;
          con.goto_xy(x, y);
          break;
        }
        case 3:
          con.set_background(static_cast<std::int8_t>(bytes.next()));
          break;
        case 4:
          con.set_foreground(bytes.next());
          break;
        case 5:
          con.high_video();
          check(con.attribute() & 0x08);
          break;
        case 6:
          con.norm_video();
          check(con.attribute() == con.start_attribute());
          break;
        case 7:
          con.write_char(bytes.next());
          break;
        case 8: {
          // Up to 199 characters, more than two full rows, so long texts must cope with the
          // window's right and bottom edges. The top bit of `op` picks the call: 8 writes text,
          // 128 (also 8 modulo 12) writes a line.
          std::string s(bytes.next() % 200, ' ');
          for (char& c : s) c = static_cast<char>(bytes.next());
          (op & 0x80) ? con.write_line(s) : con.write_text(s);
          break;
        }
        case 9:
          con.read_key();
          break;
        case 10: {
          const std::string line = con.read_line();
          check(line.size() <= 126);
          // The cast matters where char is signed: a byte such as 0xE0 would be negative there and
          // fail the comparison.
          for (char c : line) check(static_cast<std::uint8_t>(c) >= 32);
          break;
        }
        case 11:
          con.show();
          break;
      }
      check_invariants(con);
      // Only set_window may move the window, so it alone is exempt.
      if (op % 12 != 0) {
        check(con.window() == before);
        check(outside_window(con) == kept);
      }
    }
  } catch (const ProgramEnd& end) {
    check(end.exit_code == 255 || end.exit_code == 129);
    // The exception leaves the loop before its own call of check_invariants, so the state at the
    // program's end is checked here.
    check_invariants(con);
  }
  return 0;
}
