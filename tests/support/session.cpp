// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
#include "session.hpp"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/console/key_decoder.hpp"
#include "platform/cp866/cp866.hpp"
#include "platform/files/files.hpp"
#include "shell/shell.hpp"

namespace classbook::testing {

// Runs the whole shell against scripted keys and keeps what a test can ask about afterwards.
// Session::run wraps the script in a terminal that decodes keys on demand and copies each screen
// back through a reference, so the last screen and the wait count outlive the terminal. Running
// out of keys is an exception that unwinds the shell back to run. The other methods convert
// between UTF-8 in the tests and code page 866 in the tree and on the screen.
const Input Up{"\x1b[A"}, Down{"\x1b[B"}, Left{"\x1b[D"}, Right{"\x1b[C"}, Esc{"\x1b"}, Space{" "},
    Enter{"\r"}, Backspace{"\x7f"}, CtrlC{"\x03"}, CtrlA{"\x01"}, CtrlS{"\x13"}, Home{"\x1b[H"},
    F1{"\x1bOP"};

namespace {

// Thrown when the script has no key left for the program.
struct ScriptEnd {};

// The terminal of a scripted session: keys from the script, the screen kept as last shown.
class MemoryTerminal : public console::Terminal {
 public:
  MemoryTerminal(const std::vector<Input>& keys, console::Screen& shown, int& waits)
      : script_(keys.begin(), keys.end()), shown_(shown), waits_(waits) {}

  console::Key next_key(const console::Screen& screen) override {
    show(screen);
    // Counted before the script is checked, so the wait that ends the script counts too: two
    // one-key inputs and a program asking for a third key give 3.
    ++waits_;
    // One Input may decode to several keys, which later calls hand out one by one, or to none, in
    // which case the next Input is tried.
    while (keys_.empty()) {
      if (script_.empty()) throw ScriptEnd{};
      std::vector<console::Key> out;
      for (char b : script_.front().bytes) decoder_.feed(static_cast<std::uint8_t>(b), out);
      decoder_.elapsed(console::KeyDecoder::kEscTimeout, out);
      script_.pop_front();
      keys_.insert(keys_.end(), out.begin(), out.end());
    }
    const console::Key key = keys_.front();
    keys_.pop_front();
    return key;
  }

  void show(const console::Screen& screen) override { shown_ = screen; }

 private:
  std::deque<Input> script_;
  std::deque<console::Key> keys_;
  console::KeyDecoder decoder_;
  console::Screen& shown_;
  int& waits_;
};

std::string cp866_of(std::string_view utf8) {
  auto converted = cp866::from_utf8(utf8);
  if (!converted) throw std::invalid_argument("not code page 866: " + std::string(utf8));
  return *converted;
}

}  // namespace

void Session::file(std::string_view path, std::string_view utf8_content) {
  tree_.file(path, cp866_of(utf8_content));
}

std::map<std::string, std::string> Session::contents() const {
  std::map<std::string, std::string> out;
  // Files are kept as raw bytes, unconverted, so that any changed byte shows in a comparison.
  for (const std::string& path : listing())
    out[path] = std::filesystem::is_directory(
                    root() / std::filesystem::path(std::u8string(path.begin(), path.end())))
                    ? "<dir>"
                    : raw(path);
  return out;
}

std::optional<std::string> Session::read(std::string_view path) const {
  // raw() gives an empty string for a missing file too, so absence has to be told apart first.
  if (!exists(path)) return std::nullopt;
  return cp866::to_utf8(raw(path));
}

Session& Session::run(const std::vector<Input>& keys) {
  // Clears the previous run's results; the data tree stays as that run left it.
  screen_ = console::Screen();
  exit_code_.reset();
  stop_message_.clear();
  key_waits_ = 0;
  MemoryTerminal terminal(keys, screen_, key_waits_);
  try {
    const shell::Outcome outcome = shell::run_classbook(terminal, tree_.tree());
    // Reached only when the shell returns; after ScriptEnd the exit code stays empty and ended()
    // is false.
    exit_code_ = outcome.exit_code;
    stop_message_ = outcome.message;
  } catch (const ScriptEnd&) {
    // The program waits for a key the script does not have.
  }
  return *this;
}

std::string Session::text(int x, int y, int length) const {
  std::string out;
  // Clipped at the right edge: from column kWidth - 1, a length of 5 yields two characters.
  for (int i = x; i < x + length && i <= console::Screen::kWidth; ++i) {
    const auto& c = screen_.cell(i, y);
    cp866::append_utf8(out, c.known ? cp866::to_unicode_table[c.ch] : U' ');
  }
  return out;
}

std::string Session::row(int y) const {
  std::string out = text(1, y, console::Screen::kWidth);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string Session::dump() const {
  std::string out;
  for (int y = 1; y <= console::Screen::kHeight; ++y) {
    char label[8];
    std::snprintf(label, sizeof label, "%2d|", y);
    out += label + text(1, y, console::Screen::kWidth) + "|\n";
  }
  return out;
}

}  // namespace classbook::testing
