// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The Windows console as the program's terminal: key events read with ReadConsoleInputW and
// turned into keys, the screen model written cell by cell with WriteConsoleOutputW (the
// console numbers its colours as DOS does), and the console's modes, code pages and cursor
// put back as they were found on every way out.
//
// Ctrl-C, Ctrl-Break and the closing of the window reach the program through the console's
// control handler, which Windows runs on a thread of its own: it only sets a flag and wakes the
// key wait, and the wait turns the flag into Break or into ProgramEnd, so that the console is
// restored by the same unwinding as after any other end.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/console/cell_writer.hpp"
#include "platform/console/console.hpp"
#include "platform/console/key_events.hpp"

namespace classbook::console {

namespace {

// How often the key wait looks at the window's size: a console reports a change of its
// buffer, but not of a window that shows a part of a taller buffer.
constexpr DWORD kSizeLookMs = 200;

// Exit codes of the ends the console announces, as a terminal's hang-up (closing the window)
// and termination (logging off, shutting down) give them on Linux.
constexpr int kClosedExitCode = 128 + 1;
constexpr int kShutdownExitCode = 128 + 15;

constexpr std::wstring_view kTooSmallNotice = L"Нужен терминал не меньше 80 × 25";

// ---- What the control handler and the crash filter share with the program. Plain globals:
// they can reach nothing else.

std::atomic<int> g_end_code{0};    // set when the window closes or the session ends
std::atomic<bool> g_break{false};  // Ctrl-C or Ctrl-Break through the control handler
HANDLE g_wake = nullptr;           // set by the control handler to wake the key wait

// The console as found, for putting it back.
struct Found {
  HANDLE in = INVALID_HANDLE_VALUE, out = INVALID_HANDLE_VALUE;
  DWORD in_mode = 0, out_mode = 0;
  UINT in_code_page = 0, out_code_page = 0;
  CONSOLE_CURSOR_INFO cursor{};
};
Found g_found;
std::atomic<bool> g_installed{false};  // the console is in the program's modes

// Modes, code pages and cursor back as found. Safe to call twice and from the crash filter.
void put_back_console() {
  if (!g_installed.exchange(false)) return;
  SetConsoleMode(g_found.in, g_found.in_mode);
  SetConsoleMode(g_found.out, g_found.out_mode);
  if (GetConsoleCP() != g_found.in_code_page) SetConsoleCP(g_found.in_code_page);
  if (GetConsoleOutputCP() != g_found.out_code_page) SetConsoleOutputCP(g_found.out_code_page);
  SetConsoleCursorInfo(g_found.out, &g_found.cursor);
}

BOOL WINAPI on_control(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      g_break = true;
      SetEvent(g_wake);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      g_end_code = type == CTRL_CLOSE_EVENT ? kClosedExitCode : kShutdownExitCode;
      SetEvent(g_wake);
      // Windows ends the process as soon as this returns. Meanwhile the program unwinds and
      // exits on its own, which ends this thread too; the wait is only a bound.
      Sleep(5000);
      return TRUE;
    default:
      return FALSE;
  }
}

// A crash: the console back as found, then the crash goes on as it would have.
LONG WINAPI on_crash(EXCEPTION_POINTERS*) {
  put_back_console();
  return EXCEPTION_CONTINUE_SEARCH;
}

[[noreturn]] void fail(const char* what) {
  throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

CONSOLE_SCREEN_BUFFER_INFO buffer_info() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(g_found.out, &info)) fail("GetConsoleScreenBufferInfo");
  return info;
}

class WindowsTerminal : public Terminal {
 public:
  WindowsTerminal() {
    try {
      install();
    } catch (...) {
      uninstall();
      throw;
    }
  }
  ~WindowsTerminal() override { uninstall(); }
  WindowsTerminal(const WindowsTerminal&) = delete;
  WindowsTerminal& operator=(const WindowsTerminal&) = delete;

  Key next_key(const Screen& screen) override {
    for (;;) {
      if (const int code = g_end_code) throw ProgramEnd{code};
      if (g_break.exchange(false)) return {Key::Kind::Break, 0};
      look_at_size();
      // A key typed ahead is returned at once; the frame goes out at the next real wait.
      if (!keys_.empty()) {
        const Key key = keys_.front();
        keys_.pop_front();
        return key;
      }
      present(screen);
      wait_for_input();
    }
  }

  void show(const Screen& screen) override {
    look_at_size();
    present(screen);
  }

 private:
  void install() {
    g_found.in = GetStdHandle(STD_INPUT_HANDLE);
    g_found.out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!GetConsoleMode(g_found.in, &g_found.in_mode)) fail("GetConsoleMode");
    if (!GetConsoleMode(g_found.out, &g_found.out_mode)) fail("GetConsoleMode");
    g_found.in_code_page = GetConsoleCP();
    g_found.out_code_page = GetConsoleOutputCP();
    if (!GetConsoleCursorInfo(g_found.out, &g_found.cursor)) fail("GetConsoleCursorInfo");

    g_end_code = 0;
    g_break = false;
    g_wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!g_wake) fail("CreateEventW");
    if (!SetConsoleCtrlHandler(on_control, TRUE)) fail("SetConsoleCtrlHandler");
    handler_installed_ = true;
    previous_filter_ = SetUnhandledExceptionFilter(on_crash);

    // Keys one at a time, not echoed; Ctrl-C as a key, not a signal; resizes reported. The
    // mouse's text selection stays as the user had it.
    const DWORD keep = g_found.in_mode & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE);
    g_installed = true;
    if (!SetConsoleMode(g_found.in, keep | ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT))
      fail("SetConsoleMode");
    // BEL and the last line end are written as text, so the console must act on them; no
    // escape sequences are written.
    if (!SetConsoleMode(g_found.out, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT))
      fail("SetConsoleMode");
    size_ = {-1, -1};  // the size is looked at before the first frame, as after a resize
  }

  void uninstall() {
    if (g_installed) leave_screen();
    put_back_console();
    if (handler_installed_) SetConsoleCtrlHandler(on_control, FALSE);
    handler_installed_ = false;
    SetUnhandledExceptionFilter(previous_filter_);
    if (g_wake) CloseHandle(g_wake);
    g_wake = nullptr;
  }

  // The screen (or the size notice) stays as drawn; the cursor goes to the start of the line
  // below it, the console scrolling if that is past the buffer's last line.
  void leave_screen() {
    COORD last_line{origin_.X, static_cast<SHORT>(origin_.Y + Screen::kHeight - 1)};
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (too_small_ && GetConsoleScreenBufferInfo(g_found.out, &info))
      last_line = {info.srWindow.Left, info.srWindow.Top};
    SetConsoleCursorPosition(g_found.out, last_line);
    DWORD written = 0;
    WriteConsoleW(g_found.out, L"\r\n", 2, &written, nullptr);
  }

  // Turns a new window size into a repaint or into the size notice.
  void look_at_size() {
    const CONSOLE_SCREEN_BUFFER_INFO info = buffer_info();
    const COORD size{static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1),
                     static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1)};
    if (size.X == size_.X && size.Y == size_.Y && !resized_) return;
    resized_ = false;
    size_ = size;
    const bool small = size.X < Screen::kWidth || size.Y < Screen::kHeight;
    if (small || too_small_) clear_window(info);
    if (small) {
      DWORD written = 0;
      WriteConsoleOutputCharacterW(g_found.out, kTooSmallNotice.data(),
                                   static_cast<DWORD>(kTooSmallNotice.size()),
                                   {info.srWindow.Left, info.srWindow.Top}, &written);
    } else {
      // The 80 x 25 area is the window's top-left, as far as the buffer holds it.
      origin_.X =
          std::min<SHORT>(info.srWindow.Left, static_cast<SHORT>(info.dwSize.X - Screen::kWidth));
      origin_.Y =
          std::min<SHORT>(info.srWindow.Top, static_cast<SHORT>(info.dwSize.Y - Screen::kHeight));
      writer_.invalidate();
    }
    too_small_ = small;
  }

  // Blanks in light grey on black over the visible window.
  void clear_window(const CONSOLE_SCREEN_BUFFER_INFO& info) {
    const SMALL_RECT& w = info.srWindow;
    const DWORD width = static_cast<DWORD>(w.Right - w.Left + 1);
    for (SHORT y = w.Top; y <= w.Bottom; ++y) {
      DWORD done = 0;
      FillConsoleOutputCharacterW(g_found.out, L' ', width, {w.Left, y}, &done);
      FillConsoleOutputAttribute(g_found.out, 0x07, width, {w.Left, y}, &done);
    }
  }

  // Writes the runs of cells that changed, then puts the cursor where the model has it.
  void present(const Screen& screen) {
    if (too_small_) return;
    bool ok = true;
    for (const CellRun& run : writer_.changes(screen)) {
      std::vector<CHAR_INFO> cells(run.cells.size());
      for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i].Char.UnicodeChar = static_cast<WCHAR>(run.cells[i].ch);
        cells[i].Attributes = run.cells[i].attributes;
      }
      const SHORT left = static_cast<SHORT>(origin_.X + run.x - 1);
      const SHORT top = static_cast<SHORT>(origin_.Y + run.y - 1);
      SMALL_RECT region{left, top, static_cast<SHORT>(left + cells.size() - 1), top};
      ok = WriteConsoleOutputW(g_found.out, cells.data(), {static_cast<SHORT>(cells.size()), 1},
                               {0, 0}, &region) &&
           ok;
    }
    if (!ok) writer_.invalidate();  // painted again at the next frame
    if (writer_.take_beep(screen)) {
      DWORD written = 0;
      WriteConsoleW(g_found.out, L"\a", 1, &written, nullptr);
    }
    SetConsoleCursorPosition(g_found.out,
                             {static_cast<SHORT>(origin_.X + screen.cursor_screen_x() - 1),
                              static_cast<SHORT>(origin_.Y + screen.cursor_screen_y() - 1)});
    CONSOLE_CURSOR_INFO shown = g_found.cursor;
    shown.bVisible = TRUE;
    SetConsoleCursorInfo(g_found.out, &shown);
  }

  // Waits until the console has input, the control handler wakes the wait, or it is time
  // to look at the window's size again; decodes the key events that came.
  void wait_for_input() {
    const HANDLE handles[2] = {g_found.in, g_wake};
    const DWORD ready = WaitForMultipleObjects(2, handles, FALSE, kSizeLookMs);
    if (ready == WAIT_FAILED) fail("WaitForMultipleObjects");
    if (ready != WAIT_OBJECT_0) return;
    INPUT_RECORD records[64];
    DWORD count = 0;
    // The console has gone away: as a terminal that hangs up.
    if (!ReadConsoleInputW(g_found.in, records, 64, &count)) throw ProgramEnd{kClosedExitCode};
    std::vector<Key> out;
    for (DWORD i = 0; i < count; ++i) {
      if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) resized_ = true;
      if (records[i].EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& k = records[i].Event.KeyEvent;
      decode_key_event({k.bKeyDown != FALSE, k.wRepeatCount, k.wVirtualKeyCode,
                        static_cast<char16_t>(k.uChar.UnicodeChar), k.dwControlKeyState},
                       out);
    }
    keys_.insert(keys_.end(), out.begin(), out.end());
  }

  CellWriter writer_;
  std::deque<Key> keys_;    // decoded, not yet returned
  COORD origin_{0, 0};      // the buffer cell of the screen's top-left
  COORD size_{-1, -1};      // the window's size when last looked at
  bool resized_ = false;    // the console reported a change of its buffer
  bool too_small_ = false;  // the size notice stands instead of the screen
  bool handler_installed_ = false;
  LPTOP_LEVEL_EXCEPTION_FILTER previous_filter_ = nullptr;
};

}  // namespace

bool on_a_terminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) &&
         GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

std::unique_ptr<Terminal> open_terminal() {
  return std::make_unique<WindowsTerminal>();
}

}  // namespace classbook::console
