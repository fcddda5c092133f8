// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The selector loop of every menu: the selection step and the two ways of activation.
#include "menus/menus.hpp"

namespace classbook::menus {

int wrap(int value, int last) {
  if (value < 1) return last;
  if (value > last) return 1;
  return value;
}

std::int16_t step_selection(std::int16_t selection, std::uint8_t key, std::uint8_t back,
                            std::uint8_t forward, std::int16_t last) {
  if (key == back) --selection;
  if (key == forward) ++selection;
  return static_cast<std::int16_t>(wrap(selection, last));
}

void Menu::write_label(std::string_view label) {
  if (shape_.labels == Labels::Down)
    con_.write_line(label);
  else
    con_.write_text(label);
}

void Menu::draw(int first, int last) {
  for (int number = first; number <= last; ++number) {
    const Entry& entry = entries_[number - 1];
    if (entry.before) entry.before();
    if (number != selection_) {
      con_.norm_video();
      write_label(entry.label);
      continue;
    }
    con_.high_video();
    write_label(entry.label);
    if (shape_.activation == Activation::Deferred) {
      if (last_key_ == console::kSpace && entry.action) entry.action();
      continue;
    }
    if (entry.before_read) entry.before_read();
    if (entry.reads && con_.read_key() == console::kSpace && entry.action) entry.action();
    if (entry.after_read) entry.after_read();
  }
}

std::uint8_t Menu::read_key() {
  last_key_ = con_.read_key();
  selection_ = step_selection(selection_, last_key_, shape_.moves.back, shape_.moves.forward,
                              static_cast<std::int16_t>(entries_.size()));
  return last_key_;
}

void run(Menu& menu, const Step& begin_pass, const std::function<bool(std::uint8_t)>& closes) {
  std::uint8_t key;
  do {
    if (begin_pass) begin_pass();
    menu.draw();
    key = menu.read_key();
  } while (!closes(key));
}

void run_until_esc(Menu& menu, const Step& begin_pass) {
  run(menu, begin_pass, [](std::uint8_t key) { return key == console::kEsc; });
}

}  // namespace classbook::menus
