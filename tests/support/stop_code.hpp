// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The run-time stop as a value, for tests of the operations that raise it.
#pragma once

#include <functional>

#include "platform/runtime/runtime.hpp"

namespace classbook::testing {

// The error number the operation stopped with, 0 when it did not stop.
inline int stop_code(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const runtime::Stop& stop) {
    return stop.code;
  }
  return 0;
}

}  // namespace classbook::testing
