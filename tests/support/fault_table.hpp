// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// A write faulted at every file call it makes, in turn: its calls are counted in a clean run
// first, then each one fails with each fault that call can meet. After each fault every file
// of the tree holds, byte for byte, what it held before or what the clean run left (each file
// whole, never a part), and the write ended with the run-time stop of the fault; or it was
// told as a slip or refused and wrote nothing; or, where the failed call had another way
// round, the write was made whole as in the clean run. A cut may leave a writer's temporary
// file, and the next writer in its directory clears it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fault_host.hpp"
#include "session.hpp"

namespace classbook::testing {

using Contents = std::map<std::string, std::string>;

// One kind of write, as the register's users make it.
struct FaultedWrite {
  const char* name;
  std::function<void(Session&)> prepare;  // the tree before it
  // Makes the write on the session's tree (the program, or a routine on s.tree()); returns
  // the run-time stop's line, or what was told instead (a slip, a refusal), or nothing when
  // it was done.
  std::function<std::string(Session&)> make;
  // Entries whose content may differ from both before and after, where that is harmless
  // (a log made and left empty); by host path.
  std::function<bool(const std::string& path, const std::optional<std::string>& now)> also_fine =
      {};
};

namespace fault_table {

inline std::unique_ptr<Session> prepared(const FaultedWrite& write, FaultHost& faults) {
  auto s = std::make_unique<Session>();
  write.prepare(*s);
  s->use_host(faults.host());
  return s;
}

inline std::optional<std::string> at(const Contents& c, const std::string& path) {
  const auto it = c.find(path);
  return it == c.end() ? std::nullopt : std::optional(it->second);
}

inline bool temporary(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return files::is_temporary_file_name(slash == std::string::npos ? path : path.substr(slash + 1));
}

// Each entry holds what one of the trees `as` holds there, byte for byte (or what the write
// says is as fine); a cut may leave temporary files besides.
inline void expect_each_as(const FaultedWrite& write, std::initializer_list<const Contents*> as,
                           const Contents& now, bool cut) {
  std::set<std::string> paths;
  for (const auto* c : as)
    for (const auto& [path, _] : *c) paths.insert(path);
  for (const auto& [path, _] : now) paths.insert(path);
  for (const std::string& path : paths) {
    const auto is = at(now, path);
    if (cut && temporary(path) && !at(**as.begin(), path)) continue;
    if (std::any_of(as.begin(), as.end(), [&](const Contents* c) { return at(*c, path) == is; }))
      continue;
    if (write.also_fine && write.also_fine(path, is)) continue;
    ADD_FAILURE() << path << " holds " << is.value_or("(nothing)");
  }
}

// The stop's line: "Runtime error NNN at ...." (the place that failed).
inline void expect_stop(const std::string& message, int code) {
  char number[8];
  std::snprintf(number, sizeof number, "%03d", code);
  EXPECT_EQ(message.rfind(std::string("Runtime error ") + number + " at ", 0), 0u) << message;
}

inline std::vector<Fault> faults_for(Call call) {
  std::vector<Fault> out = {Fault::NoSpace, Fault::NoAccess, Fault::TooManyFiles, Fault::Cut};
  if (call == Call::Write) out.push_back(Fault::ShortWrite);
  if (call == Call::Read || call == Call::Sync) out.push_back(Fault::IoError);
  return out;
}

// After a cut: the next writer to take the lock of a directory holding a temporary file
// removes it.
inline void expect_cleared_by_next_writer(Session& s) {
  files::DataTree next(s.root());
  for (const auto& [path, _] : s.contents()) {
    if (!temporary(path)) continue;
    const std::size_t slash = path.rfind('/');
    const files::DirectoryLock taken(next, slash == std::string::npos ? "" : path.substr(0, slash));
  }
  for (const auto& [path, _] : s.contents()) EXPECT_FALSE(temporary(path)) << path;
}

}  // namespace fault_table

// Runs the whole table for the write; how many faulted runs it made.
inline int fault_every_call(const FaultedWrite& write) {
  using namespace fault_table;
  Contents before, clean;
  std::map<Call, int> calls;
  {
    FaultHost faults;
    auto s = prepared(write, faults);
    before = s->contents();
    faults.reset();
    EXPECT_EQ(write.make(*s), "") << write.name << ", a clean run";
    for (Call call : kEveryCall) calls[call] = faults.calls(call);
    clean = s->contents();
    EXPECT_NE(clean, before) << write.name << " wrote nothing";
  }
  int tried = 0;
  for (const auto& [call, count] : calls) {
    for (int nth = 1; nth <= count; ++nth) {
      for (Fault fault : faults_for(call)) {
        SCOPED_TRACE(std::string(write.name) + ": " + std::string(name_of(call)) + " #" +
                     std::to_string(nth) + " " + std::string(name_of(fault)));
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
        if (!faults.struck()) {
          ADD_FAILURE() << "the call was not made";
          continue;
        }
        ++tried;
        const Contents now = s->contents();
        if (cut) {
          expect_each_as(write, {&before, &clean}, now, true);
          expect_cleared_by_next_writer(*s);
        } else if (stop.empty()) {
          // A call whose failure has another way round (the exact spelling of a name, then
          // the look-up by DOS names): the write is then made whole, as in a clean run.
          expect_each_as(write, {&clean}, now, false);
        } else if (stop.rfind("Runtime error ", 0) != 0) {
          // Told as a slip, or refused: nothing at all is written then.
          SCOPED_TRACE(stop);
          expect_each_as(write, {&before}, now, false);
        } else {
          expect_stop(stop, stop_code_of(fault));
          expect_each_as(write, {&before, &clean}, now, false);
        }
      }
    }
  }
  return tried;
}

}  // namespace classbook::testing
