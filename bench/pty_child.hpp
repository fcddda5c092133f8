// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// A program run on a pseudo-terminal of its own, driven key by key: the benchmark writes a
// key, then waits until the program has read it, answered and gone back to waiting for the
// next key, collecting everything it wrote on the way.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace classbook::bench {

using Clock = std::chrono::steady_clock;

class PtyChild {
 public:
  // Starts `argv` in `directory` on a new pseudo-terminal of columns x rows, as the session
  // leader with the terminal as its controlling terminal and as its standard streams; bound
  // to processor `cpu` unless it is -1.
  PtyChild(const std::vector<std::string>& argv, const std::filesystem::path& directory,
           int columns, int rows, int cpu = -1);
  ~PtyChild();
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  // What the program wrote is handed to this as it comes.
  std::function<void(std::string_view)> on_output;

  // Writes one key's bytes to the terminal.
  void send(std::string_view bytes);

  // Waits until the program has read every byte sent so far and waits for the next key
  // (blocked reading the terminal or in poll() without a timeout), and until what it wrote
  // has all come through. Returns false when the program ended instead. `answered` is set to
  // the moment it was first seen waiting.
  bool settle(Clock::time_point& answered);

  // Peak resident memory of the program since its exec, in KiB (VmHWM), while it runs.
  long peak_kib() const;
  // Private memory of the program now, in KiB: its anonymous pages (smaps_rollup), which
  // are its private dirty pages not backed by a file, and what one more copy of it costs a
  // machine. (Private_Dirty would also count the pages of a binary just built, until the
  // page cache has written them back.)
  long private_kib() const;
  // CPU time the program has had so far, in nanoseconds (the scheduler's own account).
  unsigned long long cpu_ns() const;
  // Page faults the program has taken so far that needed no disk (its exec's and loading's
  // included): a count the machine's load does not change.
  long minor_faults() const;
  // Bytes the program has read and written so far by any descriptor (rchar, wchar).
  struct Io {
    unsigned long long read = 0, written = 0;
  };
  Io io() const;
  // When the program was started.
  Clock::time_point started() const { return started_; }
  std::size_t bytes_out() const { return bytes_out_; }

  // Closes the terminal if the program still runs (it gets a hang-up), waits for it to end
  // and returns its resource usage; `status` is the wait status.
  rusage finish(int& status);

 private:
  bool drain(int timeout_us);
  bool waiting_for_key() const;
  bool exited() const;
  unsigned long long bytes_read() const;

  pid_t pid_ = -1;
  int master_ = -1;
  Clock::time_point started_;
  std::size_t bytes_out_ = 0;
  bool sending_ = false;                // keys were sent since the program last settled
  unsigned long long read_wanted_ = 0;  // its rchar once it has read them
  bool reaped_ = false;
};

}  // namespace classbook::bench
