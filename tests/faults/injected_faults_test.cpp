// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Every write the register makes, faulted at every file call it makes in turn: a full disk,
// an I/O error, a refusal, no descriptor left, a write cut short, and the program cut off
// there as by a kill. Each time the tree holds all it held before, or that and the whole new
// record in each file, and the program ends with the run-time stop a real fault gives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "fault_host.hpp"
#include "fault_tree.hpp"
#include "file_size_limit.hpp"
#include "register/register.hpp"
#include "roads.hpp"

namespace classbook::testing {
namespace {

using Contents = std::map<std::string, std::string>;

// One kind of write, as the register's users make it.
struct Write {
  const char* name;
  std::function<void(Session&)> prepare;  // the tree before it
  // Makes the write on the session's tree; the stop's line, empty when there was none.
  std::function<std::string(Session&)> make;
};

std::string by_keys(Session& s, const std::vector<Input>& keys) {
  s.run(keys);
  return s.stop_message();
}

// What blankdata does, on the tree's own host.
std::string blank_files(Session& s) {
  files::DataTree tree(s.root(), s.tree().host());
  try {
    reg::make_blank_files(tree);
  } catch (const files::RuntimeStop& stop) {
    return stop.message();
  }
  return {};
}

const std::vector<Write>& writes() {
  static const std::vector<Write> all = {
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

// A fresh tree for the write, on the fault host.
std::unique_ptr<Session> prepared(const Write& write, FaultHost& faults) {
  auto s = std::make_unique<Session>();
  write.prepare(*s);
  s->use_host(faults.host());
  return s;
}

std::optional<std::string> at(const Contents& c, const std::string& path) {
  const auto it = c.find(path);
  return it == c.end() ? std::nullopt : std::optional(it->second);
}

bool temporary(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return files::is_temporary_file_name(slash == std::string::npos ? path : path.substr(slash + 1));
}

// Each entry holds what it held before or what a clean run leaves, byte for byte; a cut may
// also leave temporary files.
void expect_whole(const Contents& before, const Contents& clean, const Contents& now, bool cut) {
  std::set<std::string> paths;
  for (const auto* c : {&before, &clean, &now})
    for (const auto& [path, _] : *c) paths.insert(path);
  for (const std::string& path : paths) {
    if (cut && temporary(path) && !at(before, path)) continue;
    const auto is = at(now, path);
    EXPECT_TRUE(is == at(before, path) || is == at(clean, path))
        << path << " holds " << is.value_or("(nothing)");
  }
}

struct Counted {
  Contents before, clean;
  std::map<Call, int> calls;
};

Counted clean_run(const Write& write) {
  FaultHost faults;
  auto s = prepared(write, faults);
  Counted out;
  out.before = s->contents();
  faults.reset();
  EXPECT_EQ(write.make(*s), "") << write.name;
  for (Call call : kEveryCall) out.calls[call] = faults.calls(call);
  out.clean = s->contents();
  EXPECT_NE(out.clean, out.before) << write.name << " wrote nothing";
  return out;
}

std::vector<Fault> faults_for(Call call) {
  std::vector<Fault> out = {Fault::NoSpace, Fault::NoAccess, Fault::TooManyFiles, Fault::Cut};
  if (call == Call::Write) out.push_back(Fault::ShortWrite);
  if (call == Call::Read || call == Call::Sync) out.push_back(Fault::IoError);
  return out;
}

// The stop's line: "Runtime error NNN at ...." (the place that failed).
void expect_stop(const std::string& message, int code) {
  char number[8];
  std::snprintf(number, sizeof number, "%03d", code);
  EXPECT_EQ(message.rfind(std::string("Runtime error ") + number + " at ", 0), 0u) << message;
}

class EveryCall : public ::testing::TestWithParam<Write> {};

TEST_P(EveryCall, FaultedLeavesEachFileWholeAndStops) {
  const Write& write = GetParam();
  const Counted counted = clean_run(write);
  int tried = 0;
  for (const auto& [call, count] : counted.calls) {
    for (int nth = 1; nth <= count; ++nth) {
      for (Fault fault : faults_for(call)) {
        SCOPED_TRACE(std::string(name_of(call)) + " #" + std::to_string(nth) + " " +
                     std::string(name_of(fault)));
        FaultHost faults;
        auto s = prepared(write, faults);
        faults.fail(call, nth, fault);
        std::string stop;
        bool cut = false;
        try {
          stop = write.make(*s);
        } catch (const CutOff&) {
          cut = true;
        }
        ASSERT_TRUE(faults.struck());
        ++tried;
        const Contents now = s->contents();
        if (cut) {
          expect_whole(counted.before, counted.clean, now, true);
        } else if (stop.empty()) {
          // A call whose failure has another way round (the exact spelling of a name, then
          // the look-up by DOS names): the write is then made whole, as in a clean run.
          EXPECT_EQ(now, counted.clean);
        } else {
          expect_stop(stop, stop_code_of(fault));
          expect_whole(counted.before, counted.clean, now, false);
        }
        if (cut) {
          // The next writer in the directory clears what the cut-off one left.
          files::DataTree next(s->root());
          for (const auto& [path, _] : s->contents()) {
            if (!temporary(path)) continue;
            const std::size_t slash = path.rfind('/');
            const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash);
            const files::DirectoryLock taken(next, dir);
          }
          for (const auto& [path, _] : s->contents()) EXPECT_FALSE(temporary(path)) << path;
        }
      }
    }
  }
  EXPECT_GT(tried, 0);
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
