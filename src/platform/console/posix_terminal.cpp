// The real terminal: raw mode for the program's lifetime, each frame written in one piece at
// every key wait, keys read through the key decoder, and the signals that concern a terminal
// program (termination, hang-up, resize, and the fatal ones that must not leave the terminal
// raw).
//
// Signal handlers only set a flag and wake the key wait through a self-pipe; the wait turns
// the flags into a repaint or into ProgramEnd. Only the fatal handlers act at once: they write
// a pre-built reset string and put the saved termios back before the signal goes on.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "console.hpp"
#include "cp866.hpp"

namespace classbook::console {

namespace {

using Clock = std::chrono::steady_clock;

// ---- What the signal handlers share with the program. Plain globals: a handler can reach
// nothing else.

volatile std::sig_atomic_t g_end_signal = 0;  // SIGTERM, SIGHUP or SIGINT, once received
volatile std::sig_atomic_t g_resized = 0;     // SIGWINCH since the size was last checked
int g_wake_pipe[2] = {-1, -1};                // a handler writes a byte to wake poll()
termios g_saved_termios{};                    // the terminal as found, for the fatal handler

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
struct sigaction g_fatal_before[std::size(kFatalSignals)];

// Colours off, cursor shown, cursor on the line below the 80 x 25 area.
constexpr char kLeaveSequence[] = "\x1b[0m\x1b[?25h\x1b[25;1H\r\n";

// "Colours off, cursor home, erase the display": used before the size notice and after it.
constexpr std::string_view kClearTerminal = "\x1b[0m\x1b[H\x1b[2J";

// Written to the terminal directly, not through the screen model, so it is UTF-8 as it
// stands (code page 866 has no "×").
constexpr std::string_view kTooSmallNotice = "Нужен терминал не меньше 80 × 25";

extern "C" void on_flag_signal(int signo) {
  const int saved_errno = errno;
  if (signo == SIGWINCH) {
    g_resized = 1;
  } else {
    g_end_signal = signo;
  }
  if (g_wake_pipe[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] ssize_t ignored = write(g_wake_pipe[1], &byte, 1);
  }
  errno = saved_errno;
}

// Async-signal-safe: one write, tcsetattr, the previous action back, and the signal raised
// again so that it ends the program as it would have (core dump, sanitizer report).
extern "C" void on_fatal_signal(int signo) {
  [[maybe_unused]] ssize_t ignored =
      write(STDOUT_FILENO, kLeaveSequence, sizeof kLeaveSequence - 1);
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i)
    if (kFatalSignals[i] == signo) sigaction(signo, &g_fatal_before[i], nullptr);
  raise(signo);
}

[[noreturn]] void fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// The signals that only set flags, as a set: each handler holds off the others while it
// runs.
sigset_t flag_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signo : kEndSignals) sigaddset(&set, signo);
  sigaddset(&set, SIGWINCH);
  return set;
}

// Writes all of `bytes` to the terminal, going on after short writes and interruptions.
// The flag handlers write nothing to the terminal, so a write they interrupt simply goes on
// where it stopped and no escape sequence is cut. Returns false when the terminal refuses
// the bytes (it has gone away).
bool write_all(std::string_view bytes) {
  bool ok = true;
  while (!bytes.empty()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      poll(&out, 1, -1);
    } else {
      ok = false;
      break;
    }
  }
  return ok;
}

// What the frame writer may assume of this terminal. GNU screen (it sets STY in the
// environment of the programs it runs) erases in the default colour unless told otherwise, so
// there blanks are written out instead of erased.
TerminalTraits terminal_traits() {
  TerminalTraits traits;
  traits.erases_in_background = std::getenv("STY") == nullptr;
  return traits;
}

}  // namespace

struct PosixTerminal::State {
  FrameWriter writer{terminal_traits()};
  KeyDecoder decoder;
  std::deque<Key> keys;         // decoded, not yet returned
  Clock::time_point last_byte;  // when the decoder was last fed
  bool too_small = false;       // the size notice stands instead of the screen
  bool restored = false;
  std::vector<std::function<void()>> undo;  // run last to first by restore()

  // Turns the terminal's new size into a repaint or into the size notice.
  void check_size() {
    winsize size{};
    // A terminal that cannot tell its size is taken to be large enough.
    const bool known = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0;
    const bool small = known && (size.ws_col < Screen::kWidth || size.ws_row < Screen::kHeight);
    if (small) {
      // Redrawn at each resize: the terminal may have rewrapped the old notice.
      std::string notice(kClearTerminal);
      notice += kTooSmallNotice;
      write_all(notice);
    } else if (too_small) {
      // What stood before the program started is gone; clear the notice away.
      write_all(kClearTerminal);
    }
    if (!small) writer.invalidate();
    writer.set_columns(known ? size.ws_col : 0);
    too_small = small;
  }

  // Handles a resize that arrived since the last look.
  void take_resize() {
    if (!g_resized) return;
    g_resized = 0;
    check_size();
  }

  // Sends what changed in the model, unless the size notice stands.
  void present(const Screen& screen) {
    if (too_small) return;
    if (!write_all(writer.frame(screen))) writer.invalidate();
  }

  // Waits until the terminal sends bytes, a signal arrives or a pending Esc times out, and
  // passes what came on to the decoder.
  void wait_for_input() {
    int timeout_ms = -1;
    if (decoder.pending()) {
      const auto left = KeyDecoder::kEscTimeout - (Clock::now() - last_byte);
      timeout_ms =
          std::max(0, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
    }
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_wake_pipe[0], POLLIN, 0}};
    const int ready = poll(fds, 2, timeout_ms);
    if (ready < 0) {
      if (errno == EINTR) return;
      fail("poll");
    }
    std::vector<Key> out;
    if (ready == 0 || (decoder.pending() && (fds[0].revents & POLLIN))) {
      // The quiet since the last byte decides whether a held Esc is a key of its own.
      decoder.elapsed(
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_byte), out);
    }
    if (fds[1].revents & POLLIN) {
      char drain[64];
      while (read(g_wake_pipe[0], drain, sizeof drain) > 0) {
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      unsigned char bytes[256];
      const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
      if (n > 0) {
        for (ssize_t i = 0; i < n; ++i) decoder.feed(bytes[i], out);
        last_byte = Clock::now();
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // End of input on a terminal in raw mode: it has hung up.
        throw ProgramEnd{128 + SIGHUP};
      }
    }
    keys.insert(keys.end(), out.begin(), out.end());
  }

  // Saves the terminal, installs the handlers and enters raw mode, recording the undo of
  // each step.
  void install() {
    if (tcgetattr(STDIN_FILENO, &g_saved_termios) != 0) fail("tcgetattr");
    const termios found = g_saved_termios;

    if (pipe2(g_wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) fail("pipe2");
    undo.push_back([] {
      close(g_wake_pipe[0]);
      close(g_wake_pipe[1]);
      g_wake_pipe[0] = g_wake_pipe[1] = -1;
    });

    g_end_signal = 0;
    g_resized = 1;  // the size is checked at the first wait as after a resize
    struct sigaction flag_action {};
    flag_action.sa_handler = on_flag_signal;
    flag_action.sa_mask = flag_signals();
    for (int signo : {SIGTERM, SIGHUP, SIGINT, SIGWINCH}) {
      struct sigaction before {};
      if (sigaction(signo, &flag_action, &before) != 0) fail("sigaction");
      undo.push_back([signo, before] { sigaction(signo, &before, nullptr); });
    }

    struct sigaction fatal_action {};
    fatal_action.sa_handler = on_fatal_signal;
    sigemptyset(&fatal_action.sa_mask);
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
      if (sigaction(kFatalSignals[i], &fatal_action, &g_fatal_before[i]) != 0) fail("sigaction");
      undo.push_back([i] { sigaction(kFatalSignals[i], &g_fatal_before[i], nullptr); });
    }

    termios raw = found;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT);  // a break condition is no signal
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL);   // Enter arrives as CR, as typed
    raw.c_iflag &= ~static_cast<tcflag_t>(INPCK);   // no parity checking
    raw.c_iflag &= ~static_cast<tcflag_t>(ISTRIP);  // keep the 8th bit: UTF-8 needs it
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON);    // Ctrl-S and Ctrl-Q reach the program
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);   // bytes go out exactly as written
    raw.c_cflag |= CS8;                             // 8-bit characters
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO);    // the program echoes what it wants
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);  // bytes at once, not by lines
    raw.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);  // Ctrl-V and Ctrl-O reach the program
    raw.c_lflag &= ~static_cast<tcflag_t>(ISIG);    // Ctrl-C arrives as byte 3 (Break)
    raw.c_cc[VMIN] = 1;                             // read() waits for one byte...
    raw.c_cc[VTIME] = 0;                            // ...with no timer: poll() times Esc
    // TCSADRAIN keeps keys typed before the start; they go to the program.
    if (tcsetattr(STDIN_FILENO, TCSADRAIN, &raw) != 0) fail("tcsetattr");
    undo.push_back([found] { tcsetattr(STDIN_FILENO, TCSADRAIN, &found); });
  }
};

bool on_a_terminal() {
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

PosixTerminal::PosixTerminal() : state_(std::make_unique<State>()) {
  try {
    state_->install();
  } catch (...) {
    restore();
    throw;
  }
}

PosixTerminal::~PosixTerminal() {
  restore();
}

Key PosixTerminal::next_key(const Screen& screen) {
  State& s = *state_;
  for (;;) {
    if (g_end_signal) throw ProgramEnd{128 + g_end_signal};
    s.take_resize();
    // A key typed ahead is returned at once: the program does not wait for it, so the frame
    // goes out at the next real wait, with whatever the key changed as well.
    if (!s.keys.empty()) {
      const Key key = s.keys.front();
      s.keys.pop_front();
      return key;
    }
    s.present(screen);
    s.wait_for_input();
  }
}

void PosixTerminal::show(const Screen& screen) {
  state_->take_resize();
  state_->present(screen);
}

void PosixTerminal::restore() {
  State& s = *state_;
  if (s.restored) return;
  s.restored = true;
  // The last frame went out with the caller's show(); what is left is to leave the screen
  // as drawn with the cursor below it, then undo the installation in reverse.
  if (!s.undo.empty()) write_all(kLeaveSequence);
  while (!s.undo.empty()) {
    const auto step = std::move(s.undo.back());
    s.undo.pop_back();
    step();
  }
}

}  // namespace classbook::console
