// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Text files and directories of the data tree.
//
// Paths are code page 866 texts relative to the data tree's root, with "\" (or "/")
// between components. Each component is matched as a DOS 8.3 name, letter case ignored,
// against UTF-8 names on the host; a path can never leave the tree. Every operation but the
// probes ends the program with the run-time stop (platform/runtime) when it fails.
//
// Writing is safe against faults and against other writers: each file gets its new content
// whole or not at all (a temporary file renamed over it, synced to disk), under a lock of
// its directory that every writer of the tree takes. Only regular files inside the tree are
// read or written; a link leading out of it, a FIFO, a device, a socket or a directory in a
// file's place is refused at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/runtime.hpp"

namespace classbook::files {

namespace detail {
struct Failure;
}  // namespace detail
namespace host {
class Host;
}  // namespace host

// The root of the data tree: the directory every path is relative to. It is opened at its
// first use and then held open (by copies too), so a path is always found from it. Its files
// are the platform's own, or those of another file host that the tree is given (a test's).
class DataTree {
 public:
  explicit DataTree(std::filesystem::path root);
  DataTree(std::filesystem::path root, host::Host& host) : root_(std::move(root)), host_(&host) {}
  const std::filesystem::path& root() const { return root_; }
  host::Host& host() const { return *host_; }

  struct Opened;  // the file host's hold on the root
  std::shared_ptr<Opened>& opened() const { return opened_; }

  // Told when a writer has waited half a second for another writer's lock (true), and again
  // once the wait is over (false), so that a screen can say why nothing happens meanwhile.
  using LockWait = std::function<void(bool waiting)>;
  void on_lock_wait(LockWait told) { lock_wait_ = std::move(told); }
  const LockWait& lock_wait() const { return lock_wait_; }

 private:
  std::filesystem::path root_;
  host::Host* host_;
  mutable std::shared_ptr<Opened> opened_;
  LockWait lock_wait_;
};

using Where = std::source_location;

// An open text file bound to one path. Writes are collected in memory and reach the file at
// close_file, all at once: the file then holds what it held and the whole of what was
// written (appending), or just what was written (creating), never a part, and is on disk
// when close_file returns. Reading is by lines of at most 255 characters; CR (with one LF
// after it) or a lone LF ends a line, Ctrl-Z ends the file.
class TextFile {
 public:
  explicit TextFile(DataTree& tree);
  ~TextFile();  // closes without writing what a stop left unwritten
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Opening a file that is open closes it first. The checks come at once (the file or its
  // directory is missing, it is read-only or no regular file), the writing at close_file.
  void open_for_reading(std::string_view path, Where where = Where::current());
  // The file's content becomes what is written, replacing what it held.
  void create_or_truncate(std::string_view path, Where where = Where::current());
  // The file is made with what is written, unless it exists by then: a regular file that
  // exists, readable or not, is kept exactly as it is.
  void create_new(std::string_view path, Where where = Where::current());
  // Existing file only; a Ctrl-Z in its last 128 bytes is removed with all behind it.
  void open_for_append(std::string_view path, Where where = Where::current());

  // The next line (at most 255 characters; the rest of the line is skipped).
  std::string read_line(Where where = Where::current());
  // Consumes bytes <= 32; true at the end of the file or at a Ctrl-Z.
  bool skip_blanks_at_end(Where where = Where::current());
  // Reading: true when nothing was consumed yet or the last byte consumed ended a line (CR
  // or LF). Once the end is reached it tells whether the file's last line was ended.
  bool at_line_start() const { return line_start_; }
  // Reads no more than `bytes` more of the file: past them it reads as ended, and
  // cut_short() then tells that it held more. A reader that must stay quick and small
  // whatever the file's size sets this after opening.
  void read_at_most(std::uint64_t bytes) { budget_ = bytes; }
  bool cut_short() const { return cut_short_; }

  void write_text(std::string_view s);
  void write_char(char c);
  void write_line(std::string_view s);  // adds CR LF
  // Appending: what is written goes on a line of its own. The file is looked at as it is at
  // the write: one that then holds something not ended by CR or LF gets CR LF first.
  void start_line() { own_line_ = true; }

  // Writes what was written (see above) and closes.
  void close_file(Where where = Where::current());
  // The same, and once the new content is on disk, `then` while the directory's lock is
  // still held: a note that belongs with the record goes after it before any other writer.
  void close_file(const std::function<void()>& then, Where where = Where::current());

  // The same openings without the stop; true when they succeeded. A file opened for reading
  // stays open, to be read; a created one is closed again. Nothing is open after a failure.
  bool try_open_for_reading(std::string_view path);
  bool try_create_or_truncate(std::string_view path);
  // Opening for reading, for a reader that must tell a missing file from a failing one: false
  // when nothing is there or what is there is no file to read (a directory, no regular file,
  // a link leading out of the tree), and the run-time stop when the environment refuses (no
  // access, too many open files, an I/O error).
  bool open_for_reading_if_there(std::string_view path, Where where = Where::current());
  // open_for_append, but false when nothing stands at the path (as would_open_for_append
  // tells it), nothing open then; any other failure is the opening's stop.
  bool try_open_for_append(std::string_view path, Where where = Where::current());
  // create_new, but false when the directory the file would be in is missing (or a component
  // on the way names nothing), nothing open then; any other failure is the opening's stop.
  // Unlike create_new, where the directory is spelled as typed the opening takes its writers'
  // lock and decides under it whether the file is there; the lock is then held until
  // close_file, so that a writer that opens several files before it writes any finds each as
  // it will write it (and any other writer of the directory waits meanwhile).
  bool try_create_new(std::string_view path, Where where = Where::current());
  // open_for_append, and the file then read by lines (read_line, skip_blanks_at_end) from the
  // very opening that is to take what is written: a writer that reads a file to decide what it
  // adds opens it once. False, nothing open, when it can't be opened so for whatever reason
  // (the caller then looks by the openings above, which tell why). close_unwritten leaves the
  // file as it is when nothing is to be added after all.
  bool try_open_to_read_and_append(std::string_view path);
  void close_unwritten() { close_now(); }

  // The checks of open_for_reading, create_new and open_for_append, for a writer's checks
  // before it writes: true when the opening would succeed, false when nothing stands at the
  // path (the file or a directory on the way is missing, or a component names nothing), and
  // the run-time stop the opening would give for anything else there (no regular file, a
  // link leading out of the tree, no permission, too many open files). Nothing is open
  // afterwards, and nothing is written.
  bool would_open_for_reading(std::string_view path, Where where = Where::current());
  bool would_create_new(std::string_view path, Where where = Where::current());
  bool would_open_for_append(std::string_view path, Where where = Where::current());
  bool would_create_or_truncate(std::string_view path, Where where = Where::current());

  bool is_open() const { return mode_ != Mode::Closed; }

 private:
  enum class Mode { Closed, Reading, Writing, CreatingNew, Appending };
  struct Writer;  // where a writing mode's content goes at close_file
  // Opens the file in the mode, to be written or only for its checks; 0 or the error number.
  // The file is closed on failure.
  // With lock_now, a new file's name is decided under its directory's lock, held to the write.
  detail::Failure open_as(Mode mode, std::string_view path, bool to_write = true,
                          bool lock_now = false);
  void open_or_stop(Mode mode, std::string_view path, const Where& where);
  bool would_open_as(Mode mode, std::string_view path, const Where& where);
  int open_reader(std::string_view path);
  detail::Failure open_writer(Mode mode, std::string_view path, bool lock_now);
  int check_writer(Mode mode, std::string_view path);  // what open_writer checks, opening nothing
  // close_file's work in a writing mode, `then` under the lock once it is done
  detail::Failure write_out(const std::function<void()>& then = {});
  void close_now();              // closes the file, dropping anything unwritten
  int peek(const Where& where);  // the next byte unread, -1 at the end of the file
  void refill(const Where& where);

  DataTree& tree_;
  std::intptr_t file_ = -1;  // reading: the file host's open file
  std::unique_ptr<Writer> writer_;
  Mode mode_ = Mode::Closed;
  bool at_end_ = false;                // reading: nothing more comes from the file
  bool appending_read_ = false;        // appending: read by lines from the opening itself
  bool line_start_ = true;             // reading: see at_line_start()
  std::uint64_t budget_ = UINT64_MAX;  // reading: the bytes still to be taken from the file
  bool cut_short_ = false;             // reading: the budget ended it before its end
  // Reading: the bytes read from the file are chunk_[0, filled_), consumed up to position_.
  // The chunk is taken uninitialised at the first read and kept for the next file opened.
  std::unique_ptr<char[]> chunk_;
  std::size_t filled_ = 0;
  std::size_t position_ = 0;
  std::string pending_;    // writing: what close_file writes
  bool own_line_ = false;  // appending: see start_line()
  std::string path_;       // the path it was opened with, for the stop
};

void erase_file(DataTree& tree, std::string_view path, Where where = Where::current());
void make_dir(DataTree& tree, std::string_view path, Where where = Where::current());
// make_dir, but a directory there already (or made meanwhile by another writer) is kept:
// false then, true when this made it.
bool make_dir_unless_there(DataTree& tree, std::string_view path, Where where = Where::current());
// make_dir_unless_there for each path in turn; the names made in one directory go on disk
// with it once, after the last made there, before this returns. How many it made.
std::size_t make_dirs_unless_there(DataTree& tree, const std::vector<std::string>& paths,
                                   Where where = Where::current());
void remove_dir(DataTree& tree, std::string_view path, Where where = Where::current());
// True when the path names an existing directory; creates, truncates and stops nothing.
bool directory_exists(DataTree& tree, std::string_view path);

// What stands at the path by the DOS-name look-up, links followed: nothing (also when a
// directory on the way is missing or a component names nothing), a directory, or something
// else. A look-up the environment refuses (too many open files, a directory that may not be
// read) is the run-time stop.
enum class Place { Nothing, Directory, Other };
Place place_at(DataTree& tree, std::string_view path, Where where = Where::current());
// For a tool that must not take a failing look-up for a missing place, which would tell the
// user that a file is missing when the system would not let it look: the host path of the
// directory (as directory_host_path finds it) or of the regular file that opens for reading
// (as file_host_path finds it) at the path; nullopt when nothing is there (also when a
// directory on the way is missing or a component names nothing) or what is there is no such
// directory or file (a file, a directory, a FIFO, a device, a link leading out of the tree);
// the run-time stop when the environment refuses (no access, too many open files, an I/O
// error).
std::optional<std::string> found_directory(DataTree& tree, std::string_view path,
                                           Where where = Where::current());
// The same for host_path: the entry, whatever it is; nullopt only when nothing is there.
std::optional<std::string> found_path(const DataTree& tree, std::string_view path,
                                      Where where = Where::current());
std::optional<std::string> found_file(DataTree& tree, std::string_view path,
                                      Where where = Where::current());
// One quick look for a check that passes at once when it finds what it needs: true when the
// path, each component spelled exactly as its DOS name, names a regular file (links
// followed). False says nothing more: the look-up by DOS names may find the file elsewise.
bool file_spelled_so(DataTree& tree, std::string_view path);

// The run-time stop for a failure the caller finds itself before it calls an operation,
// such as a name taken by something the operation will refuse.
[[noreturn]] void stop(int code, Where where = Where::current());

// ---- Names, by the DOS-name rules, touching nothing on disk.

// Whether one typed path component can name a file or directory at all: not empty, ".",
// "..", a drive, nothing before its dot, or a character DOS does not allow in names.
bool names_a_file(std::string_view component);
// Whether two typed path components name the same file: their DOS names agree (trailing
// blanks dropped, 8 characters before the dot and 3 after it, letter case ignored).
bool same_file_name(std::string_view a, std::string_view b);

// ---- The tree by its host names, for tools that look after a whole tree. Host paths are
// the host's own names (UTF-8), "/" between them, relative to the root ("" is the root);
// "." and ".." name nothing (path not found, 3). The same confinement holds as above.

enum class EntryKind { Regular, Directory, Other };  // Other: FIFO, device, link leading out...
struct DirEntry {
  std::string name;
  EntryKind kind;
  bool operator==(const DirEntry&) const = default;
};
// The names the writers give their own files in each directory they write: the lock, and
// the temporary files a save renames over its target (".classbook-XXXXXX.tmp").
inline constexpr char kLockFileName[] = ".classbook.lock";
inline constexpr std::string_view kTemporaryPrefix = ".classbook-", kTemporarySuffix = ".tmp";
inline bool is_temporary_file_name(std::string_view host_name) {
  return host_name.starts_with(kTemporaryPrefix) && host_name.ends_with(kTemporarySuffix);
}

// The entries of a directory, sorted by name, the writers' own lock and temporary files
// among them.
std::vector<DirEntry> list_directory(DataTree& tree, std::string_view host_dir,
                                     Where where = Where::current());

// A directory listed once and held open while its entries are worked through: its files are
// opened by their names in it, so that a walk of the tree does not look each file's path up
// again from the root. The same confinement holds (a link in it is followed only inside the
// tree) and only regular files are read. The directory is held for as long as this lives.
class ListedDirectory {
 public:
  ListedDirectory() = default;  // holds nothing, lists nothing
  ListedDirectory(DataTree& tree, std::string_view host_dir, Where where = Where::current());
  ~ListedDirectory();
  ListedDirectory(ListedDirectory&& other) noexcept;
  ListedDirectory& operator=(ListedDirectory&& other) noexcept;

  DataTree* tree() const { return tree_; }
  const std::string& host_dir() const { return host_dir_; }
  // Its entries as list_directory gives them, once: they are the caller's.
  std::vector<DirEntry> take_entries() { return std::move(entries_); }
  // At most the first `max_bytes` bytes of the regular file `name` there (a name as listed),
  // into `content`, whose room is kept for the next file: read in one go, by the size the
  // file has when it is opened.
  void read_file_start(std::string_view name, std::size_t max_bytes, std::string& content,
                       Where where = Where::current()) const;

 private:
  DataTree* tree_ = nullptr;
  std::string host_dir_;
  std::intptr_t dir_ = -1;  // the file host's open directory
  std::vector<DirEntry> entries_;
};

// The whole content of a regular file.
std::string read_file(DataTree& tree, std::string_view host_path, Where where = Where::current());
// At most the first `max_bytes` bytes of a regular file, so that a file of absurd size costs
// no more than that to look at.
std::string read_file_start(DataTree& tree, std::string_view host_path, std::size_t max_bytes,
                            Where where = Where::current());

// The writers' lock of one directory, held for as long as this lives: while it is held no
// other writer of the tree (classbook, blankdata, another tool) writes a file there. Several
// directories may be held at once. The writes made through the same DataTree (or a copy of
// it) meanwhile go on under this hold, the lock not taken again; any other writer waits for
// it, another DataTree of this process too. Taking it also removes the temporary files that
// writers cut short left in the directory (once for each directory a DataTree locks).
class DirectoryLock {
 public:
  DirectoryLock(DataTree& tree, std::string_view host_dir, Where where = Where::current());
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  struct Held;  // the files room's hold on the lock

 private:
  std::unique_ptr<Held> held_;
};

// Makes `content` the whole content of the file at once (created when missing), under the
// lock of its directory, which the caller holds.
void replace_file(DataTree& tree, std::string_view host_path, std::string_view content,
                  const DirectoryLock& held, Where where = Where::current());

// Takes the lock of the file's directory and, if the file still holds `expected` (a missing
// file holds nothing), makes `content` its whole content at once; false, changing nothing,
// when it holds something else by then. Once the new content is on disk, `then` runs while
// the lock is still held.
bool replace_file_if_unchanged(DataTree& tree, std::string_view host_path,
                               std::string_view expected, std::string_view content,
                               Where where = Where::current());
bool replace_file_if_unchanged(DataTree& tree, std::string_view host_path,
                               std::string_view expected, std::string_view content,
                               const std::function<void()>& then, Where where = Where::current());

// A file of lines that only grows, such as a tool's journal beside the records (named so
// that no DOS name finds it). Opened for as long as this lives, under a lock of its own:
// for writing (made when missing), so that writers add their lines one after another, or
// for reading, so that no line is seen half written. A link in its place is refused (5).
class LogFile {
 public:
  enum class Use { Reading, Writing };
  // Reading a log that is not there: `missing()` tells, and it reads as empty.
  LogFile(DataTree& tree, std::string_view host_path, Use use, Where where = Where::current());
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  bool missing() const { return file_ == -1; }
  std::uint64_t size() const { return size_; }
  // The bytes from `offset` to the end.
  std::string read_from(std::uint64_t offset, Where where = Where::current());
  // The last line, without its line end: the bytes after the last LF but one when the log
  // ends with LF (after the last LF when it does not); empty when the log is.
  std::string last_line(Where where = Where::current());
  // Adds the bytes, all at once and synced; on failure the log is as before and the stop.
  void append(std::string_view bytes, Where where = Where::current());

 private:
  host::Host& host_;
  std::intptr_t file_ = -1;
  std::uint64_t size_ = 0;
  std::string path_;  // the host path, for the stop
};

// The DOS name of one path component: trailing blanks dropped, 8 characters before the
// first dot and 3 after it, a dot with nothing after it dropped; nullopt when it names
// nothing.
std::optional<std::string> dos_name(std::string_view component);
// The host path of the existing entry a code page 866 tree path names (paths of up to 255
// characters), by the DOS-name rules; nullopt when it names nothing there.
std::optional<std::string> host_path(const DataTree& tree, std::string_view path);
// The host path of the directory a code page 866 tree path names (paths cut as directory
// operations cut them), by the same look-up as directory_exists; nullopt when it names none.
std::optional<std::string> directory_host_path(const DataTree& tree, std::string_view path);
// The same for the regular file a file operation (opening, creating, appending) finds at the
// path, the path cut first as those operations cut it.
std::optional<std::string> file_host_path(const DataTree& tree, std::string_view path);
// A file operation (opening, creating, appending) keeps this many characters of a path.
inline constexpr std::size_t kLongestFilePath = 79;
// The DOS names of the components a file operation (opening, creating, appending) finds for
// a code page 866 tree path, the path cut first as those operations cut it; nullopt when a
// component names nothing. Touches nothing on disk.
std::optional<std::vector<std::string>> file_path_names(std::string_view path);

}  // namespace classbook::files
