// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// A file host for tests that wraps the platform's own and fails one chosen call: the Nth
// call of a kind, with the error a real fault gives, or the program cut off right there as a
// kill would leave it. Every call is counted by kind, so that a test can first count the
// calls an operation makes in a clean run and then fail each of them in turn.
//
//   FaultHost faults;
//   session.use_host(faults.host());
//   faults.fail(Call::Sync, 2, Fault::NoSpace);   // the second sync meets a full disk
#pragma once

#include <memory>
#include <string_view>

#include "platform/files/files.hpp"

namespace classbook::testing {

// The kinds of call the host counts and can fail.
enum class Call {
  Open,           // opening the root, a directory, a file, the lock file, a log; locating
  Read,           // reading an open file
  DirectoryRead,  // listing a directory
  Lock,           // taking a writers' lock
  Write,          // writing new content, adding to a log
  Sync,           // putting a file or a directory on disk
  Close,          // closing a file that was written
  Rename,         // putting a new file in place of the old
  MakeDirectory,
  Remove,  // removing a file or a directory
};
inline constexpr Call kEveryCall[] = {
    Call::Open, Call::Read,  Call::DirectoryRead, Call::Lock,          Call::Write,
    Call::Sync, Call::Close, Call::Rename,        Call::MakeDirectory, Call::Remove};
std::string_view name_of(Call call);

// What the failed call meets.
enum class Fault {
  NoSpace,       // a full disk: write failed (101)
  IoError,       // an I/O error: write failed (101)
  NoAccess,      // the system refuses it: access denied (5)
  TooManyFiles,  // no descriptor left: too many open files (4)
  ShortWrite,    // a write takes half the bytes, then the disk is full (101); other calls
                 // and a log's line meet the full disk at once
  Cut,           // the program is cut off before the call: CutOff is thrown
};
std::string_view name_of(Fault fault);
// The run-time stop's code the fault gives; 0 for a cut.
int stop_code_of(Fault fault);

// Thrown at a Cut: what is on disk then is what a kill at that moment leaves.
struct CutOff {};

class FaultHost {
 public:
  FaultHost();
  ~FaultHost();
  FaultHost(const FaultHost&) = delete;
  FaultHost& operator=(const FaultHost&) = delete;

  // The host to give a data tree.
  files::host::Host& host();

  // From now on, the nth call (counted from 1) of the kind meets the fault, once. The counts
  // begin again.
  void fail(Call kind, int nth, Fault fault);
  // No fault; the counts begin again.
  void reset();
  // The calls of the kind since fail() or reset().
  int calls(Call kind) const;
  // Whether the fault has struck.
  bool struck() const;

 private:
  class Wrapper;
  std::unique_ptr<Wrapper> wrapper_;
};

}  // namespace classbook::testing
