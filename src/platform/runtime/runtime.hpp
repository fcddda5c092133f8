// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The run-time stop: how a program ends when its environment refuses a file operation (a
// full disk, a file that may not be read, too many open files). The file operations raise
// it where they fail; the program entry catches it, restores the terminal, prints message()
// and explanation() and ends with its code. Only the data is here: whoever raises it fills
// it in, whoever catches it needs nothing else.
#pragma once

#include <string>

namespace classbook::runtime {

// Operating-system error numbers the run-time stop reports.
inline constexpr int kFileNotFound = 2, kPathNotFound = 3, kTooManyOpenFiles = 4, kAccessDenied = 5,
                     kWriteFailed = 101;

// What a failed operation was doing, and why the host refused it where the file room found
// that itself: the words below the stop's line are made from them.
enum class Operation {
  Unknown,
  OpenTree,   // the data tree's own directory
  Open,       // a file opened for reading
  Read,       // reading a file that is open
  Create,     // a file created, or its content replaced
  Append,     // adding to a file
  Write,      // a file's new content going to disk
  Erase,      // a file erased
  MakeDir,    // a directory made
  RemoveDir,  // a directory removed
  List,       // a directory's names read
  LookUp,     // what stands at a path
  Lock,       // the writers' lock of a directory (the path is the lock file's)
};
enum class Reason {
  Unknown,
  NoAccess,    // the host's permissions refuse it
  Directory,   // a directory stands where a file belongs
  Link,        // a link stands where the file itself belongs
  NotRegular,  // a FIFO, a device or a socket stands there
  LinkOut,     // the path, or a link on it, leads out of the data tree
};

struct Stop {
  int code;
  std::string where;  // the source place that failed, e.g. "src/entry/create_submenu.cpp:57"
  Operation operation = Operation::Unknown;
  // The file it was about (UTF-8): the path as the program was given it, the lock file's
  // path for the lock; empty when unknown.
  std::string path = {};
  Reason reason = Reason::Unknown;
  // The system's own error behind it (errno, or the Windows error); 0 when the file room
  // found the failure itself (a name that names nothing, a directory in a file's place).
  int system_error = 0;
  // The system's own words for that error (or, when there is none, for what the code
  // means), in the user's language (UTF-8); empty when the system has none to give.
  std::string system_words = {};

  // "Runtime error 002 at src/entry/create_submenu.cpp:57." (without the line end)
  std::string message() const;
  // What failed, in words a teacher can act on, in the user's language (UTF-8): the
  // operation, the file and the reason, the system's own words for the reason where it gave
  // some. Never empty.
  std::string explanation() const;
};

}  // namespace classbook::runtime
