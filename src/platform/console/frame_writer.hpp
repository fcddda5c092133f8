// Inside the console room: the frame writer, which turns the screen model into terminal bytes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/console/charset.hpp"
#include "platform/console/console.hpp"

namespace classbook::console {

// Turns the difference between what the terminal shows and what the model holds into the
// bytes that update it (the terminal's characters, ANSI colours, as few cursor moves and
// colour changes as the change needs). Pure: it only remembers what it has sent.
//
// The bytes assume an xterm-compatible terminal of at least 80 x 25 with autowrap on and
// output post-processing off; they never make the terminal scroll.
class FrameWriter {
 public:
  // Characters go out as `charset` spells them.
  explicit FrameWriter(Charset charset = Charset::utf8()) : charset_(std::move(charset)) {}

  // Bytes that bring the terminal from what was sent last to `screen`, cursor last. Cells the
  // program never wrote are never sent; a new beep is sent once.
  std::string frame(const Screen& screen);
  // Forgets what the terminal shows, so that the next frame repaints every known cell.
  void invalidate();

 private:
  void move_to(std::string& out, const Screen& screen, int x, int y);
  void put_cell(std::string& out, const Cell& cell, int x, int y);

  Charset charset_;
  std::vector<Cell> shown_ = std::vector<Cell>(Screen::kWidth * Screen::kHeight);
  // Where the terminal's cursor stands, 1-based; 0 when not known. After the last column is
  // written the column is unknown: the terminal holds a pending wrap there.
  int x_ = 0, y_ = 0;
  std::optional<Attribute> sgr_;  // the attribute the terminal has, when known
  bool cursor_visible_ = false;   // whether the terminal's cursor is known to be shown
  unsigned long beeps_ = 0;
};

}  // namespace classbook::console
