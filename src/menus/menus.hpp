// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The menus of the register: the selection step, the selector loop in its two shapes
// (deferred and immediate activation), and the one-line notice that tells of a slip.
//
// A menu is a table of entries. Each pass of its loop draws the entries in order, the
// current one highlighted (high_video) and the others in the normal attribute (norm_video),
// then reads the navigation key, which moves the selection one entry back or forward.
//
// - Deferred activation (the main loop, the Edit and Create submenus): the current entry's
//   action runs right after its label when the key that ended the previous pass was Space.
// - Immediate activation (the File, Open and Student submenus, the exit dialog): right after
//   the current entry's label the loop reads a key, the activation read; Space there runs
//   the action at once, any other key is dropped. Every pass thus reads two keys, and an
//   arrow's two codes split over them: at the activation read an arrow moves in one press,
//   while after an action returned only the letters H/P and K/M move at first.
//
// An action runs in the middle of the pass, and the labels after it are drawn wherever it
// left the window and cursor: each action leaves the window its menu's next label needs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/console/console.hpp"
#include "register/register.hpp"

namespace classbook::menus {

using console::Console;

// The work area: every row between the menu bar and the bottom of the screen, the bottom
// bar's row included, light grey between the menus. Most views keep off its last row.
inline constexpr console::Window kWorkArea{1, 2, 80, 25};
inline constexpr console::Window kWorkAreaButLastRow{1, 2, 80, 24};

// The selection step after the navigation key: one entry back or forward, then the wrap.
// The wrap applies whatever the key was, which turns the main loop's index 0 (nothing
// current yet) into its last entry on the first key.
std::int16_t step_selection(std::int16_t selection, std::uint8_t key, std::uint8_t back,
                            std::uint8_t forward, std::int16_t last);
// The wrap over 1..last: below 1 becomes last, above last becomes 1.
int wrap(int value, int last);

// The keys that move a menu's selection one entry back and one forward.
struct Moves {
  std::uint8_t back, forward;
};
inline constexpr Moves kUpDown{console::kScanUp, console::kScanDown};
inline constexpr Moves kLeftRight{console::kScanLeft, console::kScanRight};

enum class Activation { Deferred, Immediate };

// How the labels run: along a bar, each right after the last (write_text), or down a
// column, each on a line of its own (write_line).
enum class Labels { Along, Down };

using Step = std::function<void()>;

// One entry of a menu's table. Only the label is needed; the rest is each menu's own.
struct Entry {
  std::string_view label;
  Step action = {};  // what activating the entry does; none: nothing
  Step before = {};  // drawn before the label, current or not (a bar that moves to another row)
  // Immediate activation only: what the pass does around the entry's activation read.
  Step before_read = {};  // drawn between the current entry's label and its activation read
  Step after_read = {};   // done after the activation read and the action, whatever the key
  bool reads = true;      // false: the entry has no activation read of its own
};

// A menu's fixed parts: its table and how it is worked.
struct Shape {
  Activation activation;
  Labels labels;
  Moves moves;
};

// A menu with its selection. The loop is run() below; draw() and read_key() are its two
// halves, for a menu whose pass draws more than its entries between them.
class Menu {
 public:
  // `selection` 0 draws no entry as current until the first key.
  Menu(Console& con, std::span<const Entry> entries, Shape shape, std::int16_t selection = 1)
      : con_(con), entries_(entries), shape_(shape), selection_(selection) {}

  // Draws entries first..last (1-based, inclusive), activating the current one as the shape
  // says.
  void draw(int first, int last);
  void draw() { draw(1, static_cast<int>(entries_.size())); }
  // Reads the navigation key that ends the pass, steps the selection on it, returns it.
  std::uint8_t read_key();

  std::int16_t selection() const { return selection_; }

 private:
  void write_label(std::string_view label);

  Console& con_;
  std::span<const Entry> entries_;
  Shape shape_;
  std::int16_t selection_;
  std::uint8_t last_key_ = 0;  // the navigation key that ended the previous pass
};

// The selector loop: passes until `closes` says the navigation key that ended one closes
// the menu. Each pass runs `begin_pass` (the menu's clearing or painting), then draws the
// entries and reads the navigation key.
void run(Menu& menu, const Step& begin_pass, const std::function<bool(std::uint8_t)>& closes);
// The same, closed by Esc as every submenu is.
void run_until_esc(Menu& menu, const Step& begin_pass);

// Shows `line` (code page 866, cut to fit) on a row of its own near the foot of the work
// area, white on red, and waits for a key, all of it: an arrow's scan code is taken too, so
// that it moves nothing behind the notice. Then the row, the window, the cursor and the
// attribute are put back as they were, so the caller goes on as if nothing had been shown.
void notice(Console& con, std::string_view line);

// The same notice while something takes its time, waiting for no key: on the row for as
// long as this lives (the caller shows the screen to get it on the terminal at once); then
// the row, the window, the cursor and the attribute are as they were.
class StandingNotice {
 public:
  StandingNotice(Console& con, std::string_view line);
  ~StandingNotice();
  StandingNotice(const StandingNotice&) = delete;
  StandingNotice& operator=(const StandingNotice&) = delete;

 private:
  Console& con_;
  console::Window window_;
  int x_, y_;
  console::Attribute attribute_;
  std::array<console::Cell, console::Screen::kWidth> row_;
};
// The one-line message telling what the typed names lack in the tree, naming them as typed
// (cut so that the longest message fits on the row).
std::string slip_message(const reg::Missing& missing);
// Tells it in the notice.
void tell(Console& con, const reg::Missing& missing);

}  // namespace classbook::menus
