// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
#include <gtest/gtest.h>

#include "session.hpp"

namespace classbook::testing {
namespace {

TEST(Harness, RunsTheProgramUntilTheKeysRunOut) {
  Session s;
  s.run({"a", "b"});
  EXPECT_FALSE(s.ended());
  EXPECT_EQ(s.key_waits(), 3);
}

}  // namespace
}  // namespace classbook::testing
