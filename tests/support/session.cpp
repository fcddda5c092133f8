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
    ++waits_;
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

Session::Session() {
  std::string pattern = (std::filesystem::temp_directory_path() / "classbook-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
}

Session::Session(Nested) : Session() {
  outside_ = root_;
  root_ = outside_ / "tree";
  std::filesystem::create_directory(root_);
}

Session::~Session() {
  std::error_code ignored;
  const std::filesystem::path& top = outside_.empty() ? root_ : outside_;
  // Tests may leave read-only entries behind; make them removable first.
  for (auto it = std::filesystem::recursive_directory_iterator(top, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(top, ignored);
}

std::filesystem::path Session::host(std::string_view path) const {
  return root_ / std::filesystem::path(std::u8string(path.begin(), path.end()));
}

void Session::dir(std::string_view path) {
  std::filesystem::create_directories(host(path));
}

void Session::file(std::string_view path, std::string_view utf8_content) {
  raw_file(path, cp866_of(utf8_content));
}

void Session::raw_file(std::string_view path, std::string_view bytes) {
  const auto p = host(path);
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

bool Session::exists(std::string_view path) const {
  std::error_code ignored;
  return std::filesystem::exists(host(path), ignored);
}

std::optional<std::string> Session::read(std::string_view path) const {
  if (!exists(path)) return std::nullopt;
  return cp866::to_utf8(raw(path));
}

std::string Session::raw(std::string_view path) const {
  std::ifstream in(host(path), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> Session::listing() const {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
    const auto rel = std::filesystem::relative(entry.path(), root_).u8string();
    out.emplace_back(rel.begin(), rel.end());
  }
  std::sort(out.begin(), out.end());
  return out;
}

Session& Session::run(const std::vector<Input>& keys) {
  screen_ = console::Screen();
  exit_code_.reset();
  stop_message_.clear();
  key_waits_ = 0;
  MemoryTerminal terminal(keys, screen_, key_waits_);
  files::DataTree tree(root_);
  try {
    const shell::Outcome outcome = shell::run_classbook(terminal, tree);
    exit_code_ = outcome.exit_code;
    stop_message_ = outcome.message;
  } catch (const ScriptEnd&) {
    // The program waits for a key the script does not have.
  }
  return *this;
}

std::string Session::text(int x, int y, int length) const {
  std::string out;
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
