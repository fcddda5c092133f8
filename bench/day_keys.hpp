// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The school day's keys as the benchmark replays them: the key file read into the bytes a
// terminal sends for each key, with the checkpoints the day test checks at.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace classbook::bench {

struct DayKey {
  std::string bytes;  // what the terminal sends for this key
  std::string label;  // the key as the file names it ("Right", "п" of a typed text)
};

struct Checkpoint {
  std::size_t after_keys;  // how many keys came before it
  std::string name;
};

struct Day {
  std::vector<DayKey> keys;
  std::vector<Checkpoint> checkpoints;
};

// Reads a key file: one named key a line (Right, Left, Up, Down, Space, Esc, Enter,
// Backspace, Ctrl-C), "type TEXT" for one key per character of TEXT, "@ NAME" for a
// checkpoint, "#" for a comment. Throws std::runtime_error on a line it does not know.
Day read_day(const std::filesystem::path& file);

}  // namespace classbook::bench
