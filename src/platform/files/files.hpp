// Text files and directories of the data tree, and the run-time stop.
//
// Paths are code page 866 texts relative to the data tree's root, with "\" (or "/")
// between components. Each component is matched as a DOS 8.3 name, letter case ignored,
// against UTF-8 names on the host; a path can never leave the tree. Every operation but the
// probes ends the program with a RuntimeStop when it fails.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

namespace classbook::files {

// Operating-system error numbers the run-time stop reports.
inline constexpr int kFileNotFound = 2, kPathNotFound = 3, kTooManyOpenFiles = 4, kAccessDenied = 5,
                     kWriteFailed = 101;

// The run-time stop: a failed file operation. Thrown where the operation failed and caught
// at the program entry, which restores the terminal, prints message() and ends with code.
struct RuntimeStop {
  int code;
  std::string where;  // the source place that failed, e.g. "src/entry/create_submenu.cpp:57"
  // "Runtime error 002 at src/entry/create_submenu.cpp:57." (without the line end)
  std::string message() const;
};

// The root of the data tree: the directory every path is relative to.
class DataTree {
 public:
  explicit DataTree(std::filesystem::path root) : root_(std::move(root)) {}
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

using Where = std::source_location;

// An open text file bound to one path. Writes are collected in memory and reach the file in
// one write at close_file, which also syncs it to disk. Reading is by lines of at most 255
// characters; CR (with one LF after it) or a lone LF ends a line, Ctrl-Z ends the file.
class TextFile {
 public:
  explicit TextFile(DataTree& tree) : tree_(tree) {}
  ~TextFile();  // closes without writing what a stop left unwritten
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Opening a file that is open closes it first.
  void open_for_reading(std::string_view path, Where where = Where::current());
  void create_or_truncate(std::string_view path, Where where = Where::current());
  // Existing file only; a Ctrl-Z in its last 128 bytes is removed with all behind it.
  void open_for_append(std::string_view path, Where where = Where::current());

  // The next line (at most 255 characters; the rest of the line is skipped).
  std::string read_line(Where where = Where::current());
  // Consumes bytes <= 32; true at the end of the file or at a Ctrl-Z.
  bool skip_blanks_at_end(Where where = Where::current());
  // Reading: true when nothing was consumed yet or the last byte consumed ended a line (CR
  // or LF). Once the end is reached it tells whether the file's last line was ended.
  bool at_line_start() const { return line_start_; }

  void write_text(std::string_view s);
  void write_char(char c);
  void write_line(std::string_view s);  // adds CR LF

  // Flushes (one write, then fsync) and closes.
  void close_file(Where where = Where::current());

  // The same openings without the stop; true when they succeeded. A file opened for reading
  // stays open, to be read; a created one is closed again. Nothing is open after a failure.
  bool try_open_for_reading(std::string_view path);
  bool try_create_or_truncate(std::string_view path);

  bool is_open() const { return fd_ >= 0; }

 private:
  enum class Mode { Closed, Reading, Writing, Appending };
  // Opens the file in the mode; 0 or the error number. The file is closed on failure.
  int open_as(Mode mode, std::string_view path);
  void close_now();              // closes the descriptor, dropping anything unwritten
  int peek(const Where& where);  // the next byte unread, -1 at the end of the file
  void refill(const Where& where);

  DataTree& tree_;
  int fd_ = -1;
  Mode mode_ = Mode::Closed;
  bool at_end_ = false;     // reading: nothing more comes from the file
  bool line_start_ = true;  // reading: see at_line_start()
  bool misused_ = false;    // written while not open for writing
  std::string buffer_;      // reading: the bytes read and not yet consumed, from position_
  std::size_t position_ = 0;
  std::string pending_;  // writing: what close_file writes
};

void erase_file(DataTree& tree, std::string_view path, Where where = Where::current());
void make_dir(DataTree& tree, std::string_view path, Where where = Where::current());
void remove_dir(DataTree& tree, std::string_view path, Where where = Where::current());
// True when the path names an existing directory; creates, truncates and stops nothing.
bool directory_exists(DataTree& tree, std::string_view path);

// ---- Names, by the DOS-name rules, touching nothing on disk.

// Whether one typed path component can name a file or directory at all: not empty, ".",
// "..", a drive, nothing before its dot, or a character DOS does not allow in names.
bool names_a_file(std::string_view component);
// Whether two typed path components name the same file: their DOS names agree (trailing
// blanks dropped, 8 characters before the dot and 3 after it, letter case ignored).
bool same_file_name(std::string_view a, std::string_view b);

// ---- The tree as a whole, for classbook-tree's listings, checks and backups.

// The DOS name of one path component: trailing blanks dropped, 8 characters before the
// first dot and 3 after it, a dot with nothing after it dropped; nullopt when it names
// nothing.
std::optional<std::string> dos_name(std::string_view component);
// The host path of an existing entry of the tree, found by the DOS-name rules (paths of up to
// 255 characters); nullopt when the path names nothing there.
std::optional<std::filesystem::path> host_path(const DataTree& tree, std::string_view path);

}  // namespace classbook::files
