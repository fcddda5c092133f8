// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Reading the school day's key file.
#include "day_keys.hpp"

#include <fstream>
#include <map>
#include <stdexcept>

#include "platform/cp866/cp866.hpp"

namespace classbook::bench {

namespace {

// The bytes an xterm sends for each named key (cursor keys in normal mode).
const std::map<std::string, std::string, std::less<>>& named_keys() {
  // Built on the first call and handed out by reference, so that the find() and end() compared in
  // read_day belong to one map.
  static const std::map<std::string, std::string, std::less<>> keys = {
      {"Right", "\x1b[C"}, {"Left", "\x1b[D"},    {"Up", "\x1b[A"},
      {"Down", "\x1b[B"},  {"Space", " "},        {"Esc", "\x1b"},
      {"Enter", "\r"},     {"Backspace", "\x7f"}, {"Ctrl-C", "\x03"},
  };
  return keys;
}

}  // namespace

Day read_day(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  Day day;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // A file with CRLF line ends would otherwise give "Right\r", which matches no named key.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line.starts_with("@ ")) {
      // The count so far is also the index of the next key: after three keys it is 3, before any
      // key 0.
      day.checkpoints.push_back({day.keys.size(), line.substr(2)});
    } else if (line.starts_with("type ")) {
      // Blanks after the first one are typed too. The view points into `line`, which must stay
      // unchanged until the loop ends.
      std::string_view text = std::string_view(line).substr(5);
      while (!text.empty()) {
        const auto decoded = cp866::decode_utf8(text);
        // A length of 0 would leave `text` as it is and the loop would never end.
        if (decoded.length == 0)
          throw std::runtime_error(file.string() + ":" + std::to_string(number) + ": not UTF-8");
        // One key may be several bytes: "пa" gives two keys, the first of two bytes, the second of
        // one.
        std::string character(text.substr(0, decoded.length));
        day.keys.push_back({character, character});
        text.remove_prefix(decoded.length);
      }
    } else if (const auto named = named_keys().find(line); named != named_keys().end()) {
      day.keys.push_back({named->second, line});
    } else {
      throw std::runtime_error(file.string() + ":" + std::to_string(number) + ": unknown key '" +
                               line + "'");
    }
  }
  return day;
}

}  // namespace classbook::bench
