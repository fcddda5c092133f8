// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Where the timed programs run. classbook and the floor take their keys in turns, and both are
// bound to one processor for a round, so that whatever else runs there (another program, an
// interrupt, the host's other guests) slows both sides of a ratio alike; left to the
// scheduler, one side could spend a whole round on a busier processor than the other. The
// benchmark itself keeps off that processor, so its polling costs neither side.
#pragma once

#include <sched.h>

namespace classbook::bench {

// The processor this process may use that was idle the most over a short look (a tenth of a
// second unless told), or -1 when it may use only one.
int quietest_cpu(int look_ms = 100);

// Keeps this process off `cpu` while it lives (nothing when `cpu` is -1), and gives it back
// the processors it had after.
class KeepOff {
 public:
  explicit KeepOff(int cpu);
  ~KeepOff();
  KeepOff(const KeepOff&) = delete;
  KeepOff& operator=(const KeepOff&) = delete;

 private:
  cpu_set_t had_{};
  bool changed_ = false;
};

}  // namespace classbook::bench
