// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Inside the files room: the file host, the one place that speaks to the host's file system
// (posix_host.cpp on Linux, win32_host.cpp on Windows). The rest of the room — DOS names,
// text files, the writers' lock and the run-time stop — is built on these calls alone.
//
// Paths given to the host are host paths: UTF-8 components joined by "/", relative to the
// data tree's root ("" is the root itself), never absolute and never holding "." or "..".
// Every call stays inside the tree: a link that leads out of it is refused, as is anything
// but a regular file where a file is read or written, and nothing ever waits on a FIFO or a
// device. Calls return 0 or the DOS error number of the failure (files.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.hpp"

namespace classbook::files {

// The run-time stop's data, as this room raises it.
using runtime::kAccessDenied;
using runtime::kFileNotFound;
using runtime::kPathNotFound;
using runtime::kTooManyOpenFiles;
using runtime::kWriteFailed;
using runtime::Operation;
using runtime::Reason;

}  // namespace classbook::files

namespace classbook::files::host {

// An open file, directory or lock as the host knows it (a descriptor, a HANDLE).
using Native = std::intptr_t;
inline constexpr Native kNone = -1;

// Closes what a call opened; kNone is let be.
void close(Native native);

// Owns one Native and closes it when it goes.
class Handle {
 public:
  Handle() = default;
  explicit Handle(Native native) : native_(native) {}
  ~Handle() { close(native_); }
  Handle(Handle&& other) noexcept : native_(other.release()) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  Native get() const { return native_; }
  bool valid() const { return native_ != kNone; }
  Native release() {
    const Native n = native_;
    native_ = kNone;
    return n;
  }
  void reset(Native native = kNone) {
    close(native_);
    native_ = native;
  }

 private:
  Native native_ = kNone;
};

// A result beside the error numbers: the name a new file was to get is taken.
inline constexpr int kExists = -1;

// What a path names.
enum class Kind { Missing, Regular, Directory, Other };

// The directory part of a host path ("" for a name in the root) and its last component.
inline std::string parent_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
inline std::string name_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct Entry {
  std::string name;
  Kind kind = Kind::Other;
};

// Where a file to be changed really is: the directory that holds it, with every link inside
// the tree followed (the last component's too, with follow_last), and its name there.
struct Target {
  Handle dir;
  std::string name;
  std::string path;           // the host path that was located
  Kind kind = Kind::Missing;  // what the name held when it was located (kind_at then)
  bool followed = false;      // the name was a link, followed to where it leads
  // What read_current found of the file under the lock, for its replacement to keep without
  // another look: its permission bits and its owner.
  bool facts_known = false;
  std::uint32_t mode = 0, owner = 0, group = 0;
  // Which file open_for_update opened (the device and the file number), to be told apart
  // from one renamed over it since, and its size then.
  std::uint64_t device = 0, number = 0, size = 0;
  // open_for_update opened it while the caller held its directory's lock, and the lock has
  // been held since: it is the file there still, as open_for_update found it.
  bool opened_under_lock = false;
};

// A result beside the error numbers: another open of the lock holds it.
inline constexpr int kBusy = -2;

// What a commit writes first: a fresh temporary file beside its target, open for writing,
// and its name (as the host needs it to rename or remove it; empty once it is gone).
struct Temporary {
  Handle file;
  std::string name;
};

// How a commit puts its temporary file in place: renamed over the target, or linked in under
// the target's name only while that is free (else kExists).
enum class Commit { Replace, CreateNew };

// The file host: every call the files room makes of the host's file system, so that a tree
// may be kept on another host than the platform's own (a test's, that fails a chosen call).
// Calls return 0 or the DOS error number of the failure.
class Host {
 public:
  virtual ~Host() = default;

  // Opens the data tree's root directory.
  virtual int open_root(const std::filesystem::path& root, Handle& out) = 0;

  // What `path` names, links followed: one quick look for the DOS-name look-up. A link that
  // leads out of the tree may still show what it leads to here; every opening refuses it.
  virtual Kind kind_of(Native root, const std::string& path) = 0;

  // The entries of the directory `dir` ("." and ".." left out), in the host's order. With
  // kinds, each entry's kind (a link's by where it leads: Other when that is outside the tree
  // or nowhere); without them, every kind is Other and nothing more is looked at.
  virtual int list_directory(Native root, const std::string& dir, bool with_kinds,
                             std::vector<Entry>& out) = 0;

  // Opens a regular file for reading.
  virtual int open_for_reading(Native root, const std::string& path, Handle& out) = 0;
  // Reads up to `size` bytes; `got` is 0 at the end of the file.
  virtual int read(Native file, char* buffer, std::size_t size, std::size_t& got) = 0;

  // Where a file to be changed really is (see Target).
  virtual int locate(Native root, const std::string& path, bool follow_last, Target& out) = 0;

  // The names in the directory that holds a target just located (every kind Other), as
  // list_directory gives them, from the first however often it is asked.
  virtual int list_target_directory(Native root, const Target& target, std::vector<Entry>& out) = 0;

  // What the target's name holds now, its own link not followed.
  virtual Kind kind_at(const Target& target) = 0;

  // 0 when the target is missing (kind Missing) or a regular file that may be written (kind
  // Regular); otherwise access denied (5), or another error.
  virtual int check_writable(const Target& target, Kind& kind) = 0;

  // The whole content of the target, a regular file that may be read and written.
  virtual int read_for_update(const Target& target, std::string& content) = 0;

  // The target's regular file opened to be changed, as a writer's opening finds it: `out`
  // holds it open until the write (kFileNotFound when it is missing; access denied, 5, for
  // anything but a regular file that may be written).
  virtual int open_for_update(Target& target, Handle& out) = 0;
  // locate (the last component followed) and open_for_update in one: the file opened, kind
  // Regular; or nothing at the name in a directory that is there, kind Missing, `file` empty.
  virtual int locate_for_update(Native root, const std::string& path, Target& out,
                                Handle& file) = 0;
  // Under the directory's lock, the whole content of the file the target names now: read
  // from `opened` (open_for_update's; from its start, however much was read from it since)
  // when that is still the file there (at once when it was opened under the lock), else
  // opened anew. Its permissions and owner are kept in the target for the commit.
  virtual int read_current(Target& target, Native opened, std::string& content) = 0;

  // The writers' lock file of the directory `dir`: ".classbook.lock" there, opened (made
  // when missing) but not locked yet. When it can't be used, `reason` says why (a directory
  // or a link in its place, something else than a regular file, no access). Its identity
  // (below) comes with it.
  virtual int open_lock(Native dir, Handle& out, Reason& reason, std::string& identity) = 0;
  // Locks an open lock file for writing, until it is closed. With `wait`, waits while another
  // open of it holds the lock (in this process too); without, kBusy then.
  virtual int lock(Native lock_file, bool wait) = 0;
  // What tells one file from every other while it is open (the device and the file number):
  // two opens of the same lock file have the same identity. Empty when the host can't say.
  virtual std::string identity(Native file) = 0;
  // Removes the temporary files (".classbook-*.tmp") in the directory `dir`, which no live
  // writer can own while the caller holds the directory's lock; what can't be removed stays.
  virtual void remove_temporaries(Native dir) = 0;

  // The steps of a commit (commit() below puts them together).
  // A fresh temporary file in the target's directory; replacing, it is given the target's
  // permissions (and owner, where the host lets it), as read_current found them or else as
  // they are.
  virtual int create_temporary(const Target& target, Commit how, Temporary& out) = 0;
  // Writes all the bytes to an open file.
  virtual int write(Native file, std::string_view bytes) = 0;
  // Puts what was written to the open file on disk.
  virtual int sync(Native file) = 0;
  // Closes the temporary file, saying what the closing found.
  virtual int close_temporary(Temporary& temporary) = 0;
  // Puts the closed temporary file in place of the target (its name is then empty).
  virtual int put_in_place(const Target& target, Temporary& temporary, Commit how) = 0;
  // Puts the target's directory on disk: a name made or changed there survives a power cut.
  virtual int sync_directory(const Target& target) = 0;
  // Removes the temporary file, if it is still there.
  virtual void remove_temporary(const Target& target, Temporary& temporary) = 0;

  // A file that only grows by lines, such as a tool's journal beside the records: the
  // target's regular file opened, its own link not followed, and locked for as long as `out`
  // is open — for writing (appending; made when missing, its directory synced then) or for
  // reading (a shared lock; kFileNotFound when missing). Writers of the log serialise on this
  // lock, and a reader holding it never sees a line half written.
  virtual int open_log(const Target& target, bool for_writing, Handle& out) = 0;
  // The log's size in bytes.
  virtual int log_size(Native log, std::uint64_t& size) = 0;
  // Reads up to `size` bytes from `offset`; `got` is 0 at the end of the file.
  virtual int read_log_at(Native log, std::uint64_t offset, char* buffer, std::size_t size,
                          std::size_t& got) = 0;
  // Adds the bytes at the end of the log, which is `size` bytes long, and syncs it. On any
  // failure the log is cut back to `size`, as it was.
  virtual int append_log(Native log, std::uint64_t size, std::string_view bytes) = 0;

  // Opens a directory of the tree, links followed.
  virtual int open_directory(Native root, const std::string& path, Handle& out) = 0;

  // A directory worked through whole, entry by entry: listed once from the descriptor that
  // open_directory gave, and its files then opened by their names in it, so that no path is
  // looked up again from the root. `dir_path` is the directory's host path, for what must
  // still be found from the root (where a link leads).
  // The entries of the open directory `dir`, not listed before, as list_directory gives them.
  virtual int list_open_directory(Native root, Native dir, const std::string& dir_path,
                                  bool with_kinds, std::vector<Entry>& out) = 0;
  // Opens the regular file `name` (one component) of the open directory `dir` for reading,
  // as open_for_reading opens `dir_path/name`: a link there is followed only inside the tree.
  // Its size as it is opened goes to `size`, so that it is read in one go.
  virtual int open_in_directory(Native root, Native dir, const std::string& dir_path,
                                std::string_view name, Handle& out, std::uint64_t& size) = 0;

  virtual int make_directory(const Target& target) = 0;
  virtual int remove_directory(const Target& target) = 0;
  virtual int remove_file(const Target& target) = 0;
};

// The platform's own host, as the programs use it.
Host& platform();

// The platform's host made otherwise. With component_walk every path is found by walking it
// component by component, as where the kernel offers no confined opening of a whole path.
struct Options {
  bool component_walk = false;
};
std::unique_ptr<Host> make_platform_host(const Options& options);

// Makes `content` the target's whole content at once: a temporary file in the same
// directory, synced, then renamed over the target (Replace) or linked in under its name only
// while that is free (CreateNew, else kExists), and the directory synced. Replacing, the new
// file gets the old one's permissions (and owner, where the host lets it), as read_current
// found them or else as they are. On any failure before the temporary file is in place the
// target is as before and the temporary file is gone.
int commit(Host& host, const Target& target, std::string_view content, Commit how);

// What is known of a failure's cause, for the run-time stop's reason: a call that fails on
// an errno (a Windows error) returns noted(its DOS number, that error), or noted(number, 0,
// reason) where the host found the cause itself (a directory where a file belongs, a link
// leading out of the tree); this thread keeps it until the next one is noted.
int noted(int dos_error, int system_error, Reason reason = Reason::Unknown);
struct Noted {
  int system_error = 0;
  Reason reason = Reason::Unknown;
};
// What was noted with the last failure, when that failure's DOS number is `dos_error`;
// nothing otherwise (the failure was the room's own finding). Taking it forgets it.
Noted take_noted(int dos_error);
// Forgets what was noted: an operation that may stop begins so, so that a failure it finds
// itself gets no system error left over from a failure before it.
inline void forget_system_error() {
  noted(0, 0);
}
// The system's error that means a DOS error number, for a failure whose own error is not
// known; 0 when none says it.
int system_error_for(int dos_error);
// The system's own words for its error, in the user's language (UTF-8).
std::string system_reason(int system_error);

}  // namespace classbook::files::host

namespace classbook::files {

// The root as the file host holds it open, shared by copies of the DataTree, the directories'
// locks its writers hold, and the lock files it has cleaned up after (by identity).
struct DataTree::Opened {
  // One directory's lock as the tree holds it, by the directory's host path: a write under a
  // hold finds it there without a look at the lock file, and every hold that shares it (the
  // same path, or another path to the same lock file) keeps it until the last one goes.
  struct Hold {
    host::Handle file;
    std::string identity;  // the lock file's (host::Host::identity); empty when unknown
    int holders = 0;
    std::uint64_t joined = 0;  // how often a hold came to share it: each may have written
    // The directory's names as the look-up last listed them while the lock was held: no
    // other writer changes them meanwhile, and this tree's own changes of names drop them
    // (names_changed), so a registration that looks up several names in one directory it
    // holds lists it once.
    bool listed = false;
    std::vector<host::Entry> names;
  };
  host::Handle root;
  std::map<std::string, Hold> holds;
  std::set<std::string> cleaned;
  // The directories the tree made, by host path: no writer cut short can have left a
  // temporary file in one before it was made, so its first lock need not look for any.
  std::set<std::string> made;
};

// The open root of the tree, opened at its first use; 0 or the error number.
int open_root(const DataTree& tree, host::Native& out);

}  // namespace classbook::files
