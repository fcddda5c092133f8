// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The menus of the register: the selection step, the selector loop in its two shapes
// (deferred and immediate activation), the frame a submenu opens and closes in, and the
// one-line notice that tells of a slip.
//
// A menu is a table of entries. Each pass of its loop draws the entries in order, the
// current one highlighted (high_video) and the others in the normal attribute (norm_video),
// then reads the navigation key, which moves the selection one entry back or forward.
//
// - Deferred activation (the main loop, the Edit and Create submenus): the current entry's
//   action runs right after its label when the key that ended the previous pass was Space.
// - Immediate activation (the File, Open and Student submenus, the exit dialog): right after
//   the current entry's label the loop reads a key, the activation read; Space there runs
//   the action at once, any other key is dropped. An entry with nothing to activate has no
//   activation read. Every pass thus reads two keys, and an arrow's two codes split over
//   them: at the activation read an arrow moves in one press, while after an action
//   returned only the letters H/P and K/M move at first.
//
// An action runs in the middle of the pass and draws only in windows of its own. What the
// pass goes on with once it has returned (the window the next label is drawn in, the
// background, texts to write first) is the entry's `resume`, part of the menu's table.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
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

// What a menu's pass goes on with once an entry's action has returned: the window its next
// label is drawn in, the background, then texts written as the labels are (along the bar or
// down the column) in the attribute the action left. What is not given is left as the
// action left it; a menu whose actions all leave it so draws on wherever they drew last.
struct Resume {
  std::optional<console::Window> window = {};
  std::optional<int> background = {};
  std::span<const std::string_view> texts = {};
  // Immediate activation: applied after the activation read whatever its key, not only
  // after the action.
  bool after_any_key = false;
};

// One entry of a menu's table. Only the label is needed; the rest is each menu's own.
// (What every pass reads of every entry comes first, together: the label and its window.)
struct Entry {
  std::string_view label;
  // Selected before the label is drawn, current or not: the label starts a bar of its own.
  std::optional<console::Window> window = {};
  Step action = {};  // what activating the entry does; none: nothing
  Resume resume = {};
  // Immediate activation: a label drawn after the current one, before its activation read.
  std::string_view preview = {};
};

// A menu's fixed parts: its table and how it is worked.
struct Shape {
  Activation activation;
  Labels labels;
  Moves moves;
  // Immediate activation: the activation read waits in the normal attribute, not in the
  // current label's highlight (and the preview is drawn in it).
  bool reads_in_normal = false;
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
  Console& console() const { return con_; }

 private:
  void write_label(std::string_view label);
  void resume(const Resume& resume);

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

// How a submenu stands on the screen while it runs: the window its entries are drawn in,
// selected when it opens and cleared at each pass, and light grey once Esc has closed it.
struct Frame {
  enum class Closing {
    Cleared,  // the window cleared light grey
    // The window cleared in the attribute it has, then light-grey blanks written twice over
    // as many cells as the frame's window holds: the whole window while the passes draw
    // there, only its first cells when an entry's resume moved them to a wider one.
    Filled,
  };
  console::Window window;
  // The background the submenu opens with (and, over a ground, each pass's); none: its
  // caller's.
  std::optional<int> background = {};
  // A wider area under the window, painted light grey at each pass before the window is
  // selected again and cleared; the close turns all of it light grey.
  std::optional<console::Window> ground = {};
  Closing closing = Closing::Cleared;
};
// Runs the submenu in its frame until Esc.
void run_submenu(Menu& menu, const Frame& frame);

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
