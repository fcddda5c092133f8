// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The selector loop of every menu: the selection step and the two ways of activation.
//
// What every key runs through is marked hot ([[gnu::hot]]): the compiler gathers such code in
// one stretch of the program, so that a key, coming after a pause that leaves the caches
// cold, touches few lines and pages of code.
#include "menus/menus.hpp"

namespace classbook::menus {

// Selections run from 1 to `last`: wrap(0, 5) gives 5 and wrap(6, 5) gives 1. An overshoot lands
// on the opposite end, however large it is, so this suits steps of one.
[[gnu::hot]] int wrap(int value, int last) {
  if (value < 1) return last;
  if (value > last) return 1;
  return value;
}

// A key that is neither `back` nor `forward` still goes through wrap(), so with `last` at least 1
// a selection out of range is brought back in.
[[gnu::hot]] std::int16_t step_selection(std::int16_t selection, std::uint8_t key,
                                         std::uint8_t back, std::uint8_t forward,
                                         std::int16_t last) {
  if (key == back) --selection;
  if (key == forward) ++selection;
  return static_cast<std::int16_t>(wrap(selection, last));
}

[[gnu::hot]] void Menu::write_label(std::string_view label) {
  if (shape_.labels == Labels::Down)
    con_.write_line(label);
  else
    con_.write_text(label);
}

[[gnu::hot]] void Menu::resume(const Resume& resume) {
  if (resume.window) con_.set_window(*resume.window);
  if (resume.background) con_.set_background(*resume.background);
  for (const std::string_view text : resume.texts) write_label(text);
}

[[gnu::hot]] void Menu::draw(int first, int last) {
  for (int number = first; number <= last; ++number) {
    const Entry& entry = entries_[number - 1];
    // The window stays in force for later entries that name none of their own.
    if (entry.window) con_.set_window(*entry.window);
    if (number != selection_) {
      con_.norm_video();
      write_label(entry.label);
      continue;
    }
    con_.high_video();
    write_label(entry.label);
    if (!entry.action) continue;
    if (shape_.activation == Activation::Deferred) {
      // The Space was read by read_key() after the previous draw, and this pass acts on it.
      // last_key_ stays Space until the next read_key(), so drawing twice without reading would
      // run the action twice.
      if (last_key_ != console::kSpace) continue;
      entry.action();
      resume(entry.resume);
      continue;
    }
    if (shape_.reads_in_normal) con_.norm_video();
    if (!entry.preview.empty()) write_label(entry.preview);
    // Of a two-code key this read takes the leading 0; the scan code is left for Menu::read_key(),
    // which makes the move.
    const bool activated = con_.read_key() == console::kSpace;
    if (activated) entry.action();
    if (activated || entry.resume.after_any_key) resume(entry.resume);
  }
}

[[gnu::hot]] std::uint8_t Menu::read_key() {
  last_key_ = con_.read_key();
  selection_ = step_selection(selection_, last_key_, shape_.moves.back, shape_.moves.forward,
                              static_cast<std::int16_t>(entries_.size()));
  return last_key_;
}

[[gnu::hot]] void run(Menu& menu, const Step& begin_pass,
                      const std::function<bool(std::uint8_t)>& closes) {
  std::uint8_t key;
  do {
    if (begin_pass) begin_pass();
    menu.draw();
    // The selection has already moved when `closes` sees the key. A closing key ends the loop with
    // no further draw, so no deferred action runs for it.
    key = menu.read_key();
  } while (!closes(key));
}

[[gnu::hot]] void run_until_esc(Menu& menu, const Step& begin_pass) {
  run(menu, begin_pass, [](std::uint8_t key) { return key == console::kEsc; });
}

[[gnu::hot]] void run_submenu(Menu& menu, const Frame& frame) {
  Console& con = menu.console();
  con.set_window(frame.window);
  if (frame.background) con.set_background(*frame.background);
  run_until_esc(menu, [&] {
    // Only with a ground does a pass set the window and background again; without one it clears
    // whatever window the last draw left.
    if (frame.ground) {
      con.set_window(*frame.ground);
      con.set_background(console::kLightGrey);
      con.clear_window();
      con.set_window(frame.window);
      if (frame.background) con.set_background(*frame.background);
    }
    con.clear_window();
  });

  // With a ground, `closing` is not looked at. Each branch leaves the background light grey.
  if (frame.ground) {
    con.set_background(console::kLightGrey);
    con.set_window(*frame.ground);
    con.clear_window();
  } else if (frame.closing == Frame::Closing::Filled) {
    con.clear_window();
    con.set_background(console::kLightGrey);
    for (int i = 0; i < 2 * frame.window.width() * frame.window.height(); ++i) con.write_char(' ');
  } else {
    con.set_background(console::kLightGrey);
    con.clear_window();
  }
}

}  // namespace classbook::menus
