// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The Windows console as the register leaves it: the school day's keys typed into a real
// console (WriteConsoleInputW), and at every key wait the console's buffer read back
// (ReadConsoleOutputW) and compared, cell by cell, with the screen model.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console/console.hpp"
#include "platform/cp866/cp866.hpp"
#include "shell/shell.hpp"
#include "temp_tree.hpp"

namespace classbook::testing {
namespace {

struct DayOver {};

// One key press as the console's input gets it: a key going down and coming up.
std::vector<INPUT_RECORD> press(WORD virtual_key, wchar_t ch) {
  std::vector<INPUT_RECORD> records(2);
  for (int i = 0; i < 2; ++i) {
    records[i].EventType = KEY_EVENT;
    KEY_EVENT_RECORD& k = records[i].Event.KeyEvent;
    k.bKeyDown = i == 0;
    k.wRepeatCount = 1;
    k.wVirtualKeyCode = virtual_key;
    k.uChar.UnicodeChar = ch;
  }
  return records;
}

// The school day's key file as key presses, one press a key wait.
std::vector<std::vector<INPUT_RECORD>> day_presses() {
  std::ifstream in(DAY_KEYS);
  if (!in) throw std::runtime_error("cannot read " DAY_KEYS);
  std::vector<std::vector<INPUT_RECORD>> presses;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line[0] == '@') continue;
    if (line == "Right")
      presses.push_back(press(VK_RIGHT, 0));
    else if (line == "Left")
      presses.push_back(press(VK_LEFT, 0));
    else if (line == "Up")
      presses.push_back(press(VK_UP, 0));
    else if (line == "Down")
      presses.push_back(press(VK_DOWN, 0));
    else if (line == "Space")
      presses.push_back(press(VK_SPACE, L' '));
    else if (line == "Enter")
      presses.push_back(press(VK_RETURN, L'\r'));
    else if (line == "Esc")
      presses.push_back(press(VK_ESCAPE, 0x1B));
    else if (line == "Backspace")
      presses.push_back(press(VK_BACK, 8));
    else if (line.rfind("type ", 0) == 0) {
      const std::optional<std::string> text = cp866::from_utf8(line.substr(5));
      if (!text) throw std::runtime_error("not code page 866: " + line);
      for (const char c : *text)
        presses.push_back(
            press(0, static_cast<wchar_t>(cp866::to_unicode_table[static_cast<std::uint8_t>(c)])));
    } else {
      throw std::runtime_error("unknown key: " + line);
    }
  }
  return presses;
}

// Space, NUL and the no-break space all show as an empty cell in its background.
bool blank(std::uint8_t ch) {
  return ch == ' ' || ch == 0 || ch == 0xFF;
}

// The real console terminal, with the keys typed one at a time and what it shows read back
// before each key.
class ReadBackTerminal : public console::Terminal {
 public:
  explicit ReadBackTerminal(std::vector<std::vector<INPUT_RECORD>> presses)
      : presses_(std::move(presses)), inner_(console::open_terminal()) {}

  console::Key next_key(const console::Screen& screen) override {
    inner_->show(screen);
    compare(screen);
    if (next_ == presses_.size()) throw DayOver{};
    DWORD written = 0;
    const std::vector<INPUT_RECORD>& p = presses_[next_++];
    if (!WriteConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), p.data(), static_cast<DWORD>(p.size()),
                            &written))
      throw std::runtime_error("WriteConsoleInputW failed");
    return inner_->next_key(screen);
  }

  void show(const console::Screen& screen) override {
    inner_->show(screen);
    compare(screen);
  }

  int waits() const { return waits_; }
  const std::vector<std::string>& differences() const { return differences_; }

 private:
  // Every cell the program wrote, as the window's top-left 80 x 25 cells hold it.
  void compare(const console::Screen& screen) {
    ++waits_;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info);
    std::vector<CHAR_INFO> cells(console::Screen::kWidth * console::Screen::kHeight);
    SMALL_RECT region{info.srWindow.Left, info.srWindow.Top,
                      static_cast<SHORT>(info.srWindow.Left + console::Screen::kWidth - 1),
                      static_cast<SHORT>(info.srWindow.Top + console::Screen::kHeight - 1)};
    if (!ReadConsoleOutputW(GetStdHandle(STD_OUTPUT_HANDLE), cells.data(),
                            {console::Screen::kWidth, console::Screen::kHeight}, {0, 0}, &region)) {
      differences_.push_back("ReadConsoleOutputW failed");
      return;
    }
    int wrong = 0;
    for (int y = 1; y <= console::Screen::kHeight; ++y) {
      for (int x = 1; x <= console::Screen::kWidth; ++x) {
        const console::Cell& want = screen.cell(x, y);
        if (!want.known) continue;
        const CHAR_INFO& got = cells[(y - 1) * console::Screen::kWidth + (x - 1)];
        const int attr = want.attr & 0x7F;  // the console shows no blink
        const bool same =
            blank(want.ch)
                ? got.Char.UnicodeChar == L' ' && (got.Attributes & 0xF0) == (attr & 0xF0)
                : got.Char.UnicodeChar == cp866::to_unicode_table[want.ch] &&
                      got.Attributes == attr;
        if (!same && wrong++ < 3)
          differences_.push_back("wait " + std::to_string(waits_) + " (" + std::to_string(x) + "," +
                                 std::to_string(y) + "): attribute " +
                                 std::to_string(got.Attributes) + ", the model " +
                                 std::to_string(attr));
      }
    }
  }

  std::vector<std::vector<INPUT_RECORD>> presses_;
  std::size_t next_ = 0;
  std::unique_ptr<console::Terminal> inner_;
  int waits_ = 0;
  std::vector<std::string> differences_;
};

// The console the test runs in (a tmux pane under wine), or one of its own where it was
// started without one.
void own_console() {
  DWORD mode = 0;
  if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) return;
  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  const HANDLE in =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  const HANDLE out =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(in, INVALID_HANDLE_VALUE);
  ASSERT_NE(out, INVALID_HANDLE_VALUE);
  SetStdHandle(STD_INPUT_HANDLE, in);
  SetStdHandle(STD_OUTPUT_HANDLE, out);
  SetConsoleScreenBufferSize(out, {80, 100});
  SMALL_RECT window{0, 0, 79, 24};
  SetConsoleWindowInfo(out, TRUE, &window);
}

TEST(ConsoleReadBack, EveryCellOfTheSchoolDayIsAsTheModelHasIt) {
  own_console();
  TempTree tree;
  for (const char* dir : {"Учителя/математ", "Учителя/физика", "5А", "6Б"}) tree.dir(dir);
  for (const char* file : {"Учителя/математ/учитель.txt", "Учителя/физика/учитель.txt",
                           "5А/ученик.txt", "6Б/ученик.txt"})
    tree.file(file, "");

  ReadBackTerminal terminal(day_presses());
  int exit_code = -1;
  try {
    exit_code = shell::run_classbook(terminal, tree.tree()).exit_code;
  } catch (const DayOver&) {
  }
  EXPECT_EQ(exit_code, 0) << "the day ends through the exit dialog";
  EXPECT_GT(terminal.waits(), 400);
  EXPECT_EQ(terminal.differences(), std::vector<std::string>{});
}

}  // namespace
}  // namespace classbook::testing
