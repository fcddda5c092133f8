// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Every write the register makes, faulted at every file call it makes in turn: a full disk,
// an I/O error, a refusal, no descriptor left, a write cut short, and the program cut off
// there as by a kill. Each time the tree holds all it held before, or that and the whole new
// record in each file, and the program ends with the run-time stop a real fault gives.
#include <gtest/gtest.h>

#include "fault_host.hpp"
#include "fault_table.hpp"
#include "fault_tree.hpp"
#include "file_size_limit.hpp"
#include "register/register.hpp"
#include "roads.hpp"

namespace classbook::testing {
namespace {

std::string by_keys(Session& s, const std::vector<Input>& keys) {
  s.run(keys);
  return s.stop_message();
}

// What blankdata does, on the tree's own host.
std::string blank_files(Session& s) {
  reg::DataTree tree = s.fresh_tree();
  try {
    reg::make_blank_files(tree);
  } catch (const runtime::Stop& stop) {
    return stop.message();
  }
  return {};
}

const std::vector<FaultedWrite>& writes() {
  static const std::vector<FaultedWrite> all = {
      {"TeacherRecord", register_tree,
       [](Session& s) { return by_keys(s, add_teacher("Сидоров", "математика")); }},
      // A sheet in a subject the class has, two in new subjects, and the class-list line.
      {"Registration", register_tree,
       [](Session& s) {
         return by_keys(s, add_student("5А", "Петров", {"физика", "химия", "история"}));
       }},
      {"GradeSave", register_tree,
       [](Session& s) {
         return by_keys(s, keys({fill_form("5А", "Иванов", "физика", "4 3"), save()}));
       }},
      // In a class directory that holds a class list and a stale q.txt already.
      {"BlankData",
       [](Session& s) {
         s.file("ученик.txt", "Иванов\r\n");
         s.file("q.txt", "7");
       },
       blank_files},
  };
  return all;
}

class EveryCall : public ::testing::TestWithParam<FaultedWrite> {};

TEST_P(EveryCall, FaultedLeavesEachFileWholeAndStops) {
  EXPECT_GT(fault_every_call(GetParam()), 0);
}

INSTANTIATE_TEST_SUITE_P(Writes, EveryCall, ::testing::ValuesIn(writes()),
                         [](const auto& info) { return std::string(info.param.name); });

// An injected full disk is told as a real one: the same stop at the same place, the same
// screen, and the sheet as it was.
TEST(InjectedFaults, FullDiskShowsAsARealOne) {
  const auto saving = keys({fill_form("5А", "Иванов", "физика", "3"), save()});
  Session real;
  register_tree(real);
  {
    FileSizeLimit limit(10);
    real.run(saving);
  }
  FaultHost faults;
  Session injected;
  register_tree(injected);
  injected.use_host(faults.host());
  const auto before = injected.contents();
  faults.fail(Call::Write, 1, Fault::NoSpace);
  injected.run(saving);
  ASSERT_TRUE(faults.struck());
  EXPECT_EQ(injected.exit_code(), 101);
  EXPECT_EQ(injected.stop_message(), real.stop_message());
  EXPECT_EQ(injected.dump(), real.dump());
  EXPECT_EQ(injected.contents(), before);
}

}  // namespace
}  // namespace classbook::testing
