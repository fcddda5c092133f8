// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The real terminal: raw mode for the program's lifetime, each frame written in one piece at
// every key wait, keys read through the key decoder, and the signals that concern a terminal
// program: termination, hang-up, resize, job control, and every signal whose default would
// end the program with the terminal left raw.
//
// Termination, hang-up and interrupt only set a flag and wake the key wait through a
// self-pipe; the wait turns them into ProgramEnd, so the program unwinds as on any other way
// out. Every other signal that would end the process acts at once: its handler writes a
// pre-built reset string, puts the saved termios back and lets the signal take its default
// effect. The stop signals (SIGTSTP, and SIGTTIN and SIGTTOU, which the kernel sends a
// program that reads or sets the terminal from the background) restore the terminal the
// same way and stop; continuing (SIGCONT) puts raw mode back and asks the key wait for a
// whole repaint.
//
// What every key runs through is marked hot, as in the screen model.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cwchar>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/console/frame_writer.hpp"
#include "platform/console/key_decoder.hpp"
#include "platform/console/posix_terminal.hpp"
#include "platform/cp866/cp866.hpp"

namespace classbook::console {

namespace {

using Clock = std::chrono::steady_clock;

// ---- What the signal handlers share with the program. Plain globals: a handler can reach
// nothing else.

volatile std::sig_atomic_t g_end_signal = 0;  // SIGTERM, SIGHUP or SIGINT, once received
volatile std::sig_atomic_t g_resized = 0;     // SIGWINCH or SIGCONT since the last repaint
int g_wake_pipe[2] = {-1, -1};                // a handler writes a byte to wake poll()
// The key wait blocks in read(). A handler that runs while it is at or about to enter that
// read makes standard input non-blocking, so that the read returns at once (or was already
// interrupted), and the wait turns the flags into action; the wait puts the mode back.
volatile std::sig_atomic_t g_in_key_read = 0;
volatile std::sig_atomic_t g_input_nonblocking = 0;  // a handler set O_NONBLOCK
int g_input_flags = 0;                               // standard input's status flags as found
termios g_saved_termios{};                           // the terminal as found
termios g_raw_termios{};                             // the terminal as the program runs it
volatile std::sig_atomic_t g_raw = 0;                // raw mode is on (and SIGCONT may restore it)
// Each handled signal's action before ours. After exec every signal is at its default or
// ignored, and an ignored one keeps no handler of ours, so a table is needed only for the
// rare signal found with a handler (a sanitizer's, put in before main): it is made then,
// once, for the rest of the process. A start without one allocates nothing for it, and the
// program's small globals share one page instead of lying beyond ten kilobytes of table.
struct sigaction* g_before = nullptr;  // NSIG actions, from the first handler found on
bool g_before_recorded[NSIG] = {};     // g_before[signo] holds the action; else the default

const struct sigaction* action_before(int signo) {
  static const struct sigaction kDefaultAction {};  // SIG_DFL, no flags, an empty mask
  return g_before_recorded[signo] ? &g_before[signo] : &kDefaultAction;
}

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Every other signal whose default action ends the process (the real-time signals below
// too). SIGKILL and SIGSTOP can't be caught. SIGXFSZ is not among them: it is ignored, so
// that a write past the file-size limit fails with EFBIG and becomes a run-time stop.
constexpr int kFatalSignals[] = {SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,  SIGFPE,
                                 SIGUSR1, SIGSEGV, SIGUSR2,   SIGPIPE, SIGALRM, SIGSTKFLT,
                                 SIGIO,   SIGXCPU, SIGVTALRM, SIGPROF, SIGPWR,  SIGSYS};
// The signals that stop the program: a stop asked for (SIGTSTP), and reading from or setting
// the terminal while in the background (SIGTTIN, SIGTTOU), which anyone may send too.
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
// Faults of the program itself: caught even where the signal was ignored at start.
constexpr int kProgramFaults[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

// Colours off, cursor shown, cursor on the line below the 80 x 25 area.
constexpr char kLeaveSequence[] = "\x1b[0m\x1b[?25h\x1b[25;1H\r\n";

// "Colours off, cursor home, erase the display": used before the size notice and after it.
constexpr std::string_view kClearTerminal = "\x1b[0m\x1b[H\x1b[2J";

// Written to the terminal directly, not through the screen model: spelled in the terminal's
// set from UTF-8 (code page 866 has no "×").
constexpr std::string_view kTooSmallNotice = "Нужен терминал не меньше 80 × 25";

void wake_key_wait() {
  if (g_in_key_read) {
    g_input_nonblocking = 1;
    fcntl(STDIN_FILENO, F_SETFL, g_input_flags | O_NONBLOCK);
  }
  if (g_wake_pipe[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] ssize_t ignored = write(g_wake_pipe[1], &byte, 1);
  }
}

extern "C" void on_flag_signal(int signo) {
  const int saved_errno = errno;
  if (signo == SIGWINCH) {
    g_resized = 1;
  } else {
    g_end_signal = signo;
  }
  wake_key_wait();
  errno = saved_errno;
}

// Raw mode again, and the whole screen repainted at the key wait, since a shell or another
// program may have drawn over it meanwhile. From the background tcsetattr stops the program
// again (SIGTTOU) until it is in the foreground.
void resume_raw_mode() {
  if (!g_raw) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_raw_termios);
  g_resized = 1;
  wake_key_wait();
}

// Async-signal-safe: the terminal as it was found, with colours off and the cursor shown.
void emergency_restore() {
  [[maybe_unused]] ssize_t ignored =
      write(STDOUT_FILENO, kLeaveSequence, sizeof kLeaveSequence - 1);
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
  if (g_input_nonblocking) fcntl(STDIN_FILENO, F_SETFL, g_input_flags);
}

// Lets `signo` take effect now with the action it had before ours (the default, which ends
// or stops the process, or a sanitizer's report).
void raise_as_before(int signo) {
  sigaction(signo, action_before(signo), nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signo);
  raise(signo);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

extern "C" void on_fatal_signal(int signo) {
  emergency_restore();
  raise_as_before(signo);
}

// Whether the program's process group is the terminal's foreground group: only then is the
// terminal the program's to change.
bool in_the_foreground() {
  return tcgetpgrp(STDIN_FILENO) == getpgrp();
}

// The terminal as found while the program is stopped. Once it goes on, the handler is put
// back and so is raw mode: on_continue did that already, unless the stop never happened
// (the kernel drops a stop signal for a process group no shell controls). A stop that comes
// while the program is in the background leaves the terminal alone: it belongs to the
// foreground job, and the program gave its own mode back when it was stopped before.
extern "C" void on_stop_signal(int signo) {
  const int saved_errno = errno;
  if (in_the_foreground()) emergency_restore();
  struct sigaction ours;
  sigaction(signo, nullptr, &ours);
  raise_as_before(signo);  // stops here until SIGCONT
  sigaction(signo, &ours, nullptr);
  resume_raw_mode();
  errno = saved_errno;
}

// Continued, after a stop or from anyone.
extern "C" void on_continue(int) {
  const int saved_errno = errno;
  resume_raw_mode();
  errno = saved_errno;
}

bool is_program_fault(int signo) {
  return std::find(std::begin(kProgramFaults), std::end(kProgramFaults), signo) !=
         std::end(kProgramFaults);
}

// The terminal's character set, as the locale names it. The C and POSIX locales count as
// UTF-8: they mostly mean a UTF-8 terminal on a system where no locale was set. A
// single-byte set is taken when it holds Cyrillic, its table made by the C library's own
// conversion; any other set is refused before the terminal is touched.
// A locale named UTF-8 (or C, or none) needs no look at the C library's locale files: it is
// UTF-8 when it is installed, and the C locale, which counts as UTF-8, when it is not.
Charset charset_of_locale() {
  if (locale_is_utf8_by_name(locale_name_for_characters())) return Charset::utf8();
  std::setlocale(LC_CTYPE, "");
  const std::string_view codeset = nl_langinfo(CODESET);
  if (codeset == "UTF-8" || codeset == "ANSI_X3.4-1968" || codeset == "ASCII")
    return Charset::utf8();
  if (MB_CUR_MAX == 1) {
    // wchar_t holds Unicode code points with the GNU C library.
    const Charset set = Charset::single_byte([](char32_t c) -> std::optional<std::uint8_t> {
      std::mbstate_t state{};
      char bytes[MB_LEN_MAX];
      if (std::wcrtomb(bytes, static_cast<wchar_t>(c), &state) != 1) return std::nullopt;
      return static_cast<std::uint8_t>(bytes[0]);
    });
    if (set.has_cyrillic()) return set;
  }
  // (A multibyte set other than UTF-8 may hold Cyrillic, but the key decoder reads none.)
  throw std::runtime_error("cannot show Cyrillic in the terminal's character set " +
                           std::string(codeset) +
                           " (from the locale); use a UTF-8 locale, or KOI8-R, KOI8-U, CP1251, "
                           "CP866 or ISO-8859-5");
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
[[gnu::hot]] bool write_all(std::string_view bytes) {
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
  explicit State(const Charset& charset)
      : writer(terminal_traits(), charset),
        decoder(charset),
        too_small_notice(charset.spell(kTooSmallNotice)) {
    keys.reserve(256);
  }

  FrameWriter writer;
  KeyDecoder decoder;
  const std::string too_small_notice;  // in the terminal's set
  // Keys decoded, from next_key on not yet returned; the room is kept from wait to wait.
  std::vector<Key> keys;
  std::size_t next_key = 0;
  Clock::time_point last_byte;  // when bytes the decoder holds came
  bool too_small = false;       // the size notice stands instead of the screen
  bool restored = false;

  // What install() changed, for restore() to put back: a record rather than a list of
  // closures, so that the start allocates nothing for it.
  struct Installed {
    bool input_flags = false;  // standard input's status flags changed: found_flags
    int found_flags = 0;
    bool wake_pipe = false;
    bool handled[NSIG] = {};         // the signals whose action is ours, the action before it kept
    bool file_size_ignored = false;  // SIGXFSZ ignored: xfsz_before
    struct sigaction xfsz_before {};
    bool raw = false;  // raw mode on: found_termios
    termios found_termios{};
    bool any = false;  // something was changed at all
  } installed;

  // Turns the terminal's new size into a repaint or into the size notice.
  void check_size() {
    winsize size{};
    // A terminal that cannot tell its size is taken to be large enough.
    const bool known = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0;
    const bool small = known && (size.ws_col < Screen::kWidth || size.ws_row < Screen::kHeight);
    if (small) {
      // Redrawn at each resize: the terminal may have rewrapped the old notice.
      std::string notice(kClearTerminal);
      notice += too_small_notice;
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
  [[gnu::hot]] void take_resize() {
    if (!g_resized) return;
    g_resized = 0;
    check_size();
  }

  // Sends what changed in the model, unless the size notice stands.
  [[gnu::hot]] void present(const Screen& screen) {
    if (too_small) return;
    if (!write_all(writer.frame(screen))) writer.invalidate();
  }

  // Waits until the terminal sends bytes or a signal arrives, and passes what came on to
  // the decoder. While the decoder holds an unfinished key the wait is timed instead.
  [[gnu::hot]] void wait_for_input() {
    if (next_key == keys.size()) keys.clear(), next_key = 0;
    if (decoder.pending()) {
      wait_with_esc_timer();
      return;
    }
    unsigned char bytes[256];
    g_in_key_read = 1;
    // A flag set before g_in_key_read was seen by no handler as a wait: look once more.
    const ssize_t n = g_end_signal || g_resized ? 0 : read(STDIN_FILENO, bytes, sizeof bytes);
    const int read_errno = errno;
    g_in_key_read = 0;
    if (g_input_nonblocking) {
      fcntl(STDIN_FILENO, F_SETFL, g_input_flags);
      g_input_nonblocking = 0;
    }
    if (g_end_signal || g_resized) drain_wake_pipe();
    if (n > 0) {
      take(bytes, n);
    } else if (n == 0 && !(g_end_signal || g_resized)) {
      // End of input on a terminal in raw mode: it has hung up.
      throw ProgramEnd{128 + SIGHUP};
    } else if (n < 0 && read_errno != EINTR && read_errno != EAGAIN) {
      throw ProgramEnd{128 + SIGHUP};
    }
  }

  // Feeds the bytes to the decoder; the clock is read only when it holds bytes waiting for
  // more, the one case in which the time since the last byte matters.
  [[gnu::hot]] void take(const unsigned char* bytes, ssize_t n) {
    decoder.feed(bytes, static_cast<std::size_t>(n), keys);
    if (decoder.pending()) last_byte = Clock::now();
  }

  void drain_wake_pipe() {
    char drain[64];
    while (read(g_wake_pipe[0], drain, sizeof drain) > 0) {
    }
  }

  // The wait after a lone Esc or part of a sequence: poll() with the time left until the
  // held bytes count as typed on their own, also woken by the handlers through the pipe.
  void wait_with_esc_timer() {
    const auto left = KeyDecoder::kEscTimeout - (Clock::now() - last_byte);
    const int timeout_ms =
        std::max(0, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_wake_pipe[0], POLLIN, 0}};
    const int ready = poll(fds, 2, timeout_ms);
    if (ready < 0) {
      if (errno == EINTR) return;
      fail("poll");
    }
    // The quiet since the last byte decides whether a held Esc is a key of its own.
    decoder.elapsed(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_byte),
                    keys);
    if (fds[1].revents & POLLIN) drain_wake_pipe();
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      unsigned char bytes[256];
      const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
      if (n > 0) {
        take(bytes, n);
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        throw ProgramEnd{128 + SIGHUP};
      }
    }
  }

  // Installs `handler` for `signo`, keeping the action before it for the undo and for the
  // handler itself. A signal ignored at start stays ignored (as under nohup), except the
  // program's own faults.
  // One call sets the handler and reads the action before it; the rare signal found ignored
  // gets its SIG_IGN back at once (a handler that ran in between would raise it ignored).
  void handle(int signo, void (*handler)(int), bool may_be_reserved = false) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    handle(signo, action, may_be_reserved);
  }

  void handle(int signo, const struct sigaction& action, bool may_be_reserved = false) {
    struct sigaction before;
    if (sigaction(signo, &action, &before) != 0) {
      if (may_be_reserved && errno == EINVAL) return;
      fail("sigaction");
    }
    if (before.sa_handler == SIG_IGN && !is_program_fault(signo)) {
      if (sigaction(signo, &before, nullptr) != 0) fail("sigaction");
      return;
    }
    remember_before(signo, before);
    installed.handled[signo] = installed.any = true;
  }

  // Keeps the action `signo` had before ours was put in. Without room for the table the
  // signal gets that action back, as if ours had never gone in, and the set-up fails.
  static void remember_before(int signo, const struct sigaction& before) {
    const bool is_default = before.sa_handler == SIG_DFL && (before.sa_flags & SA_SIGINFO) == 0;
    if (!is_default) {
      if (!g_before) g_before = new (std::nothrow) struct sigaction[NSIG]();
      if (!g_before) {
        sigaction(signo, &before, nullptr);
        throw std::bad_alloc();
      }
      g_before[signo] = before;
    }
    g_before_recorded[signo] = !is_default;
  }

  void install_fatal_and_job_control() {
    for (int signo : kFatalSignals) handle(signo, on_fatal_signal);
    // A real-time signal that a tool running the program keeps for itself (a debugger, a
    // valgrind) is refused with EINVAL: it can't reach the program, so it needs no handler.
    for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo)
      handle(signo, on_fatal_signal, /*may_be_reserved=*/true);
    for (int signo : kStopSignals) handle(signo, on_stop_signal);
    handle(SIGCONT, on_continue);

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    if (sigaction(SIGXFSZ, &ignore, &installed.xfsz_before) != 0) fail("sigaction");
    installed.file_size_ignored = installed.any = true;
  }

  // Saves the terminal, installs the handlers and enters raw mode, recording the undo of
  // each step.
  void install() {
    if (tcgetattr(STDIN_FILENO, &g_saved_termios) != 0) fail("tcgetattr");
    const termios found = g_saved_termios;

    const int found_flags = fcntl(STDIN_FILENO, F_GETFL);
    if (found_flags < 0) fail("fcntl");
    // Standard input may arrive non-blocking (a parent left it so): the key wait blocks.
    g_input_flags = found_flags & ~O_NONBLOCK;
    if (g_input_flags != found_flags) {
      if (fcntl(STDIN_FILENO, F_SETFL, g_input_flags) != 0) fail("fcntl");
      installed.found_flags = found_flags;
      installed.input_flags = installed.any = true;
    }

    if (pipe2(g_wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) fail("pipe2");
    installed.wake_pipe = installed.any = true;

    g_end_signal = 0;
    g_resized = 1;  // the size is checked at the first wait as after a resize
    struct sigaction flag_action {};
    flag_action.sa_handler = on_flag_signal;
    flag_action.sa_mask = flag_signals();
    for (int signo : {SIGTERM, SIGHUP, SIGINT, SIGWINCH}) {
      struct sigaction before;
      if (sigaction(signo, &flag_action, &before) != 0) fail("sigaction");
      remember_before(signo, before);
      installed.handled[signo] = installed.any = true;
    }

    // Raw mode is what SIGCONT puts back, so it is known before those handlers go in.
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
    g_raw_termios = raw;

    install_fatal_and_job_control();

    // TCSADRAIN keeps keys typed before the start; they go to the program. Started in the
    // background, the program stops here until it is brought to the foreground, and the
    // call is made again.
    while (tcsetattr(STDIN_FILENO, TCSADRAIN, &raw) != 0)
      if (errno != EINTR) fail("tcsetattr");
    g_raw = 1;
    installed.found_termios = found;
    installed.raw = installed.any = true;
  }

  // Undoes what install() did, last step first.
  void uninstall() {
    if (installed.raw) {
      g_raw = 0;
      tcsetattr(STDIN_FILENO, TCSADRAIN, &installed.found_termios);
    }
    if (installed.file_size_ignored) sigaction(SIGXFSZ, &installed.xfsz_before, nullptr);
    for (int signo = NSIG - 1; signo > 0; --signo)
      if (installed.handled[signo]) sigaction(signo, action_before(signo), nullptr);
    if (installed.wake_pipe) {
      close(g_wake_pipe[0]);
      close(g_wake_pipe[1]);
      g_wake_pipe[0] = g_wake_pipe[1] = -1;
    }
    if (installed.input_flags) fcntl(STDIN_FILENO, F_SETFL, installed.found_flags);
    installed = Installed{};
  }
};

bool on_a_terminal() {
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

std::unique_ptr<Terminal> open_terminal() {
  return std::make_unique<PosixTerminal>();
}

PosixTerminal::PosixTerminal() : state_(std::make_unique<State>(charset_of_locale())) {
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

[[gnu::hot]] Key PosixTerminal::next_key(const Screen& screen) {
  State& s = *state_;
  for (;;) {
    if (g_end_signal) throw ProgramEnd{128 + g_end_signal};
    s.take_resize();
    // A key typed ahead is returned at once: the program does not wait for it, so the frame
    // goes out at the next real wait, with whatever the key changed as well.
    if (s.next_key < s.keys.size()) return s.keys[s.next_key++];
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
  if (s.installed.any) write_all(kLeaveSequence);
  s.uninstall();
}

}  // namespace classbook::console
