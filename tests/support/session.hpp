// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Scripted sessions: the whole classbook run against a list of keys on an in-memory
// terminal, in a temporary data tree of its own.
//
//   Session s;
//   s.file("5А/ученик.txt", "Иванов\r\n");
//   s.run({Right, Space, Down, Space});
//   EXPECT_EQ(s.row(1), "(Ф)айл (П)равка ...");
//
// Keys are the bytes a terminal sends (UTF-8 text, escape sequences); each one goes through
// the real key decoder and is followed by a pause, so a lone Esc counts as Esc. When the
// keys run out the program is left waiting, and the screen is the one it last showed.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.hpp"
#include "temp_tree.hpp"

namespace classbook::testing {

// What one key press sends from the terminal.
struct Input {
  std::string bytes;
  Input(const char* utf8) : bytes(utf8) {}
  Input(std::string utf8) : bytes(std::move(utf8)) {}
};

// Joins key sequences into one script.
inline std::vector<Input> keys(std::initializer_list<std::vector<Input>> parts) {
  std::vector<Input> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

extern const Input Up, Down, Left, Right, Esc, Space, Enter, Backspace, CtrlC, CtrlA, CtrlS, Home,
    F1;

// Attributes the menus use, for assertions.
inline constexpr console::Attribute kNormal = 0x07;  // light grey on black
inline constexpr console::Attribute kHigh = 0x0F;    // white on black
inline constexpr console::Attribute kGrey = 0x77;    // the light-grey work area
inline constexpr console::Attribute kGreyHigh = 0x7F;

class Session {
 public:
  Session() = default;
  // The data tree as a subdirectory "tree" of the temporary directory, so that a test can
  // watch the directory around it (outside()) for anything that leaves the tree.
  using Nested = TempTree::Nested;
  explicit Session(Nested nested) : tree_(nested) {}

  // ---- The data tree. Paths are UTF-8 with "/"; text contents are given in UTF-8 and
  // stored as code page 866 (write "\r\n" for line ends).
  const std::filesystem::path& root() const { return tree_.root(); }
  // The data tree as the program is given it.
  reg::DataTree& tree() { return tree_.tree(); }
  // The directory around the tree of a Nested session (empty otherwise).
  const std::filesystem::path& outside() const { return tree_.outside(); }
  // The tree's files on another file host (a test's), for this run and the next ones.
  void use_host(files::host::Host& host) { tree_.use_host(host); }
  // Another handle on the data tree, on the same file host, that opens the tree afresh.
  reg::DataTree fresh_tree() const { return tree_.fresh_tree(); }
  void dir(std::string_view path) { tree_.dir(path); }
  void file(std::string_view path, std::string_view utf8_content);
  void raw_file(std::string_view path, std::string_view bytes) { tree_.file(path, bytes); }
  bool exists(std::string_view path) const { return tree_.exists(path); }
  // The file's contents as UTF-8 (CR LF kept), or nullopt when it does not exist.
  std::optional<std::string> read(std::string_view path) const;
  std::string raw(std::string_view path) const { return tree_.raw(path); }
  // Every entry under the root, as sorted UTF-8 paths ("5А", "5А/ученик.txt", ...).
  std::vector<std::string> listing() const { return tree_.listing(); }
  // Every entry of listing() with the bytes of each file ("<dir>" for a
  // directory): what a test compares to see that the tree is unchanged.
  std::map<std::string, std::string> contents() const;

  // ---- Running. Each run starts classbook afresh on the same data tree.
  Session& run(const std::vector<Input>& keys);
  bool ended() const { return exit_code_.has_value(); }
  // The exit code; -1 while the program still waits for a key.
  int exit_code() const { return exit_code_.value_or(-1); }
  // The run-time stop's line ("Runtime error 002 at ...."), empty when there was none.
  const std::string& stop_message() const { return stop_message_; }
  // How many times the program waited for a key.
  int key_waits() const { return key_waits_; }

  // ---- The screen as the program last showed it (1-based screen coordinates).
  const console::Screen& screen() const { return screen_; }
  // Row y as UTF-8, trailing blanks dropped; cells never written show as blanks.
  std::string row(int y) const;
  // `length` characters of row y from column x, as UTF-8, blanks kept.
  std::string text(int x, int y, int length) const;
  console::Attribute attr(int x, int y) const { return screen_.cell(x, y).attr; }
  // The cursor on the screen.
  int cursor_x() const { return screen_.cursor_screen_x(); }
  int cursor_y() const { return screen_.cursor_screen_y(); }
  // The whole screen, one row a line, for failure messages.
  std::string dump() const;

 private:
  TempTree tree_;
  console::Screen screen_;
  std::optional<int> exit_code_;
  std::string stop_message_;
  int key_waits_ = 0;
};

}  // namespace classbook::testing
