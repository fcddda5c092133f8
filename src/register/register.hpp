// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The register's data tree: where teachers, classes, students and grades live, and the
// records of its three kinds of file, read and written whole.
//
//   Учителя\<subject prefix>\учитель.txt   TeacherList: "name   " records, no line ends
//   <class>\ученик.txt                      ClassList: one student name per line
//   <class>\<subject>\<student>.txt         SubjectSheet: name line, then " grades" per save
//
// Teacher subject directories, class directories, TeacherList and ClassList files are made
// by whoever prepares the tree; the register only appends to them. It makes the subject
// directories in a class and the sheets.
//
// Every operation that reads or writes takes the caller's source place (`where`, by default
// the line of the call), which a run-time stop names. A failure of the environment (access
// denied, a full disk, too many open files) is that stop (runtime::Stop, the run-time's
// own); a place that is simply missing is what the readers' nullopt and the missing_for_*
// checks tell.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/runtime/runtime.hpp"

namespace classbook::reg {

// The source place an operation is called from, which a run-time stop names.
using Where = std::source_location;

// The data tree: the directory the records live in, every path relative to it. It is opened
// at its first use and then held open (by copies too), so a path is always found from it.
class DataTree {
 public:
  explicit DataTree(std::filesystem::path root);
  DataTree(const DataTree& other);
  DataTree& operator=(const DataTree& other);
  DataTree(DataTree&&) noexcept;
  DataTree& operator=(DataTree&&) noexcept;
  ~DataTree();

  const std::filesystem::path& root() const;

  // Told when a writer has waited half a second for another writer's lock (true), and again
  // once the wait is over (false), so that a screen can say why nothing happens meanwhile.
  using LockWait = std::function<void(bool waiting)>;
  void on_lock_wait(LockWait told);

  // The file room's handle on the tree, which only the register holds.
  struct Files;

 private:
  explicit DataTree(std::unique_ptr<Files> files);
  std::unique_ptr<Files> files_;
};

// ---- Where records live. Paths are code page 866 with "\" between components.

// The teachers' top directory at the root of the tree, holding a directory per subject.
std::string_view teacher_top_name();  // "Учителя"
// The file names of the TeacherList and the ClassList, as blankdata makes them too.
std::string_view teacher_list_name();  // "учитель.txt"
std::string_view class_list_name();    // "ученик.txt"

// A subject's teacher directory is named by the subject's first 7 characters (all of it
// when shorter): subjects that agree so far share one teacher directory and list.
std::string teacher_dir_path(std::string_view subject);
std::string teacher_list_path(std::string_view subject);
std::string class_list_path(std::string_view class_name);
std::string subject_dir_path(std::string_view class_name, std::string_view subject);
std::string subject_sheet_path(std::string_view class_name, std::string_view subject,
                               std::string_view student);

// The probes: whether a file can be opened for reading, whether a directory exists. They
// never stop the program and change nothing.
bool can_open(DataTree& tree, std::string_view path);
bool dir_exists(DataTree& tree, std::string_view path);

// ---- Reading records, for a tool (classbook's views look records up below). Each reader
// opens its file once; nullopt when there is none to read: nothing is there, or what is there
// is no data file (a directory, a FIFO, a device, a link leading out of the tree). A failure of
// the environment (no access, too many open files, an I/O error) is the run-time stop, never
// a missing record.
//
// The lines come as the reading rules give them: each line at most 255 characters, empty
// lines and blanks at the start of a line after the first skipped, and at least one line,
// so an empty file gives one empty line.

// The class list: one student a line, in order.
std::optional<std::vector<std::string>> read_class_list(DataTree& tree, std::string_view class_name,
                                                        Where where = Where::current());
// The subject's teacher list: its "name   " records follow each other on one line.
std::optional<std::vector<std::string>> read_teacher_list(DataTree& tree, std::string_view subject,
                                                          Where where = Where::current());
// The student's sheet: the name line, then the grades line that every save extends (and any
// further lines a hand-edited sheet holds).
std::optional<std::vector<std::string>> read_sheet(DataTree& tree, std::string_view class_name,
                                                   std::string_view subject,
                                                   std::string_view student,
                                                   Where where = Where::current());

// The lines as the views show them in one text: a single blank, then every line joined
// without separator; the text keeps its first 255 characters. A sheet «Иванов» CR LF « 5 4 3»
// gathers to « Иванов5 4 3».
std::string gathered(const std::vector<std::string>& lines);

// True when the text is empty or holds nothing but blanks: a name nobody typed.
bool blank(std::string_view text);

// ---- What a registration or a save needs and the tree lacks.
//
// A registration or a save first asks which place it needs is missing; only when none is
// does it write, so that a typing mistake writes nothing at all. A name that names no file
// (empty, "..", a drive, characters DOS does not allow) counts as a missing place. A place
// that is there but that the write could not use is no typing mistake: something other than
// a regular file where a file belongs (a FIFO, a device, a socket, a directory), a link
// leading out of the tree, a file that may not be read, or too many open files is the
// run-time stop the write would give (5, 4), raised by the check at `where`, before anything
// is written. What only the writing meets (a read-only file, a full disk) is the writes' stop.

struct Missing {
  enum class What {
    TeacherName,       // the teacher's name is blank
    Subject,           // the subject is blank
    TeacherDirectory,  // no teacher directory for the subject: name = subject
    TeacherList,       // the teacher directory has no teacher list: name = subject
    Class,             // the class is blank
    ClassDirectory,    // no such class: name = class
    ClassList,         // the class has no class list: name = class
    Student,           // the student's name is blank
    StudentName,       // the student's name names no sheet: name = student
    SubjectName,       // a subject names no directory: name = subject
    SubjectDirectory,  // the class has no such subject: name = subject, within = class
    Sheet,             // the student has no sheet in the subject: name = student, within = subject
    SameSheet,         // another student on the class list has the student's sheet (their
                       // first 8 letters agree): name = student, within = the other, as listed
    // What a look-up finds but can't show:
    Unreadable,           // something stands at the path but is no file to read: name = path
    TeacherListTooLarge,  // name = subject
    ClassListTooLong,     // name = class
    SheetTooLarge,        // name = student, within = subject
  };
  What what;
  std::string name;    // the text as typed
  std::string within;  // the class or subject it was looked for in, where that matters
};

// Adding the teacher to the subject's teacher list.
std::optional<Missing> missing_for_teacher(DataTree& tree, std::string_view teacher,
                                           std::string_view subject,
                                           Where where = Where::current());
// Registering the student in the class and in the subjects (none of them blank); subject
// directories and sheets that do not exist yet are made by the registration, so only their
// names must be possible (and what stands in their places a directory and a regular file),
// and a class list that is to take his line must take it (a read-only one is the stop 5).
// A different student listed with the same sheet is a slip too (SameSheet): the two would
// share one sheet's grades.
std::optional<Missing> missing_for_student(DataTree& tree, std::string_view class_name,
                                           std::string_view student,
                                           const std::vector<std::string>& subjects,
                                           Where where = Where::current());
// Saving grades to the student's sheet, which must exist.
std::optional<Missing> missing_for_grades(DataTree& tree, std::string_view class_name,
                                          std::string_view subject, std::string_view student,
                                          Where where = Where::current());

// ---- Looking records up, as classbook's views show them.
//
// A look-up reads no more of a file than a view shows or steps through, so that no file,
// however big, makes a key slow or the program large: of a teacher list or a sheet only the
// lines its gathered text takes are read, and a class list is read whole. Past
// kMostRecordBytes bytes (or kMostListed lines of a class list) the record is refused as
// too large: no school's record comes near that. What can't be shown is told as a Missing:
// the place the tree lacks, as typed, or the record refused. Nothing here stops the
// program, but a failure of the environment while reading (an I/O error).

inline constexpr std::uint64_t kMostRecordBytes = 1 << 20;
inline constexpr std::size_t kMostListed = 20000;

// The record, or why there is none to show.
template <class Record>
using LookUp = std::variant<Record, Missing>;

// The subject's teacher list, gathered.
LookUp<std::string> look_up_teachers(DataTree& tree, std::string_view subject,
                                     Where where = Where::current());
// The class list, one student a line.
LookUp<std::vector<std::string>> look_up_class_list(DataTree& tree, std::string_view class_name,
                                                    Where where = Where::current());
// The student's sheet in the subject, gathered.
LookUp<std::string> look_up_sheet(DataTree& tree, std::string_view class_name,
                                  std::string_view subject, std::string_view student,
                                  Where where = Where::current());

// ---- Writing records, each in one write.

// Appends "teacher   " to the TeacherList of the subject.
void append_teacher(DataTree& tree, std::string_view teacher, std::string_view subject,
                    Where where = Where::current());
// The teacher's registration: what missing_for_teacher tells, writing nothing, or else the
// teacher appended as append_teacher appends him. The teacher list's opening is the check
// that passes: only when it finds no list is each place on the way looked at.
std::optional<Missing> save_teacher(DataTree& tree, std::string_view teacher,
                                    std::string_view subject, Where where = Where::current());
// Appends the student's line to the class's ClassList unless a line of it names the same
// sheet already (the DOS name: letter case, trailing blanks and characters past the eighth
// do not count), looking and appending under the class directory's lock. A last line
// without a line end is ended first, so no two names share one.
void append_student(DataTree& tree, std::string_view class_name, std::string_view student,
                    Where where = Where::current());
// Makes the subject directory in the class unless it exists.
void ensure_subject_dir(DataTree& tree, std::string_view class_name, std::string_view subject,
                        Where where = Where::current());
// The same for each of the subjects, in turn.
void ensure_subject_dirs(DataTree& tree, std::string_view class_name,
                         const std::vector<std::string>& subjects, Where where = Where::current());
// Creates the student's sheet with its name line, all at once, unless he has one: a sheet
// that exists, readable or not, keeps its grades, and so does one that another registration
// made meanwhile.
void create_sheet(DataTree& tree, std::string_view class_name, std::string_view subject,
                  std::string_view student, Where where = Where::current());
// Appends " grades" to the student's sheet, which must exist.
void append_grades(DataTree& tree, std::string_view class_name, std::string_view subject,
                   std::string_view student, std::string_view grades,
                   Where where = Where::current());
// The grade entry's save: what missing_for_grades tells, writing nothing, or else the grades
// appended as append_grades appends them. The sheet's opening is the check that passes: only
// when it finds no sheet is each place on the way looked at, to tell which is missing.
std::optional<Missing> save_grades(DataTree& tree, std::string_view class_name,
                                   std::string_view subject, std::string_view student,
                                   std::string_view grades, Where where = Where::current());

// ---- blankdata's files.

// Makes, in the tree's root, "q.txt" holding "0" and an empty TeacherList and ClassList
// (emptying them when they are there). All three are checked before any is written: one that
// can't be used stops the program with every file as it was.
void make_blank_files(DataTree& tree, Where where = Where::current());

// ---- Registering a student, as the Create submenu and classbook-tree's import both do.

// Whether two students' names name the same sheet: their sheets' DOS names agree (letter
// case, trailing blanks and characters past the eighth do not count).
bool same_sheet(std::string_view student, std::string_view other);
// Whether two names are the same student: the same text, letter case and trailing blanks
// ignored. Two names with the same sheet that are not the same student are two students the
// register can't keep apart (a class list holding such a pair is damaged).
bool same_student(std::string_view student, std::string_view other);

// What registering the student in the subjects makes: the subject directories and sheets
// that are missing, and whether the class list gains his line. Looks without writing.
struct Enrolment {
  std::vector<std::string> new_subject_dirs;  // paths, in the order of the subjects
  std::vector<std::string> new_sheets;        // paths, in the order of the subjects
  bool new_class_list_line = false;
};
// A failure of the environment while looking is the run-time stop, not a place to be made.
Enrolment plan_enrolment(DataTree& tree, std::string_view class_name, std::string_view student,
                         const std::vector<std::string>& subjects, Where where = Where::current());
// Gives the student a sheet in each subject and a line in the class list: first every
// missing subject directory, then every missing sheet with its name line (sheets that exist
// keep their grades), then his class-list line unless it is there already. All of it is
// decided and done under the writers' lock of the class directory, the checks of
// missing_for_student first: what they find (a racing registration may have listed another
// student with his sheet meanwhile) is returned, and then nothing is written. Any number of
// programs registering one student at once give one class-list line and one sheet a subject.
std::optional<Missing> enrol_student(DataTree& tree, std::string_view class_name,
                                     std::string_view student,
                                     const std::vector<std::string>& subjects,
                                     Where where = Where::current());

// ---- The whole tree, for a tool that looks after it (classbook-tree's check, export,
// edit and backup). Its entries are told by the host's own names (UTF-8); a host path runs
// from the root with "/" between the names ("" is the root). Nothing outside the tree is
// seen, and the same run-time stop (runtime::Stop) ends what the environment refuses.

// The key the register finds a file or directory by: its DOS name in capitals. Two names
// find the same entry when their keys agree; none when the name names nothing.
std::optional<std::string> name_key(std::string_view name);
// The keys of the components that a record's path finds, the path cut first as the
// register's file operations cut it (a sheet of a student with a 126-character name has no
// ".txt"); none when a component names nothing.
std::optional<std::vector<std::string>> record_path_keys(std::string_view path);
// Whether the register's file operations cut the path before its end.
bool record_path_cut(std::size_t path_length);
inline bool record_path_cut(std::string_view path) {
  return record_path_cut(path.size());
}
// Whether two names find the same file or directory (neither may name nothing).
bool same_name(std::string_view a, std::string_view b);
// Whether a directory at the root is the teachers' top directory (letter case ignored).
bool is_teacher_top(std::string_view name);

struct TreeEntry {
  enum class Kind {
    Regular,
    Directory,
    Other,      // a FIFO, a device, a socket, a link leading out of the tree: never a record
    Lock,       // the writers' lock of the directory: it stays, and is harmless
    Temporary,  // a writer's temporary file: a save under way, or what a cut-short one left
  };
  std::string host_name;
  std::string host_path;
  std::optional<std::string> name;  // its code page 866 form; none when it has none
  // The name_key of its name, made once as it is listed; none when it has none.
  std::optional<std::string> key;
  Kind kind = Kind::Other;
  // Whether the register can find it at all: a code page 866 name that names a file, and
  // not hidden (the writers' lock and temporary files start with a dot).
  bool findable() const { return key && !host_name.starts_with("."); }
};

// Every entry of a directory given by its host path, sorted by host name.
std::vector<TreeEntry> tree_entries(DataTree& tree, std::string_view host_dir,
                                    Where where = Where::current());
// The same for the directory a tree path finds ("" is the root); none when it finds none.
std::vector<TreeEntry> entries_of(DataTree& tree, std::string_view path,
                                  Where where = Where::current());
// A directory of the tree listed once (as tree_entries lists it) and held open while its
// entries are worked through: its record files are read by their names in it, so that a
// walk of the whole tree looks no file's path up again. Held for as long as this lives.
class TreeDirectory {
 public:
  TreeDirectory();  // no directory: no entries
  TreeDirectory(DataTree& tree, std::string_view host_dir, Where where = Where::current());
  ~TreeDirectory();
  TreeDirectory(TreeDirectory&&) noexcept;
  TreeDirectory& operator=(TreeDirectory&&) noexcept;
  const std::vector<TreeEntry>& entries() const { return entries_; }
  // record_bytes_start of one of its entries, into `bytes`, whose room is kept for the next.
  void record_bytes_start(const TreeEntry& file, std::size_t max_bytes, std::string& bytes,
                          Where where = Where::current()) const;

 private:
  struct Listed;  // the file room's hold on the open directory
  std::unique_ptr<Listed> dir_;
  std::vector<TreeEntry> entries_;
};

// The host path of the directory, or of the record file that opens for reading, that a tree
// path names; none when nothing is there or what is there is no such directory or file (a
// file, a directory, a FIFO, a link leading out of the tree). Unlike the probes (dir_exists,
// can_open), which never stop, a look-up the environment refuses (no access, too many open
// files, an I/O error) is the run-time stop: a tool must not tell its user that a place is
// missing when the system would not let it look.
std::optional<std::string> found_directory(DataTree& tree, std::string_view path,
                                           Where where = Where::current());
std::optional<std::string> found_file(DataTree& tree, std::string_view path,
                                      Where where = Where::current());
// The name a tree path finds as the host spells it (its host path), or nothing there.
std::optional<std::string> host_path_of(const DataTree& tree, std::string_view path);
// A tree path as messages show it: its host path when it names something, else each
// component as it would be made (cut to its DOS name), in UTF-8. A look-up the environment
// refuses is the run-time stop, as for found_directory.
std::string shown_path(const DataTree& tree, std::string_view path, Where where = Where::current());

// The whole content of a record file of the tree, byte for byte, as no reading rule has
// touched it.
std::string record_bytes(DataTree& tree, std::string_view host_path,
                         Where where = Where::current());
// At most its first `max_bytes` bytes, for a tool that refuses files of absurd size.
std::string record_bytes_start(DataTree& tree, std::string_view host_path, std::size_t max_bytes,
                               Where where = Where::current());

// A record file as read whole by a tool that rewrites it whole.
struct RecordFile {
  std::string host_path;
  std::string bytes;
};
// The record file a tree path names, read whole; none when there is none (as found_file
// finds it), and the run-time stop when the environment refuses.
std::optional<RecordFile> read_record_file(DataTree& tree, std::string_view path,
                                           Where where = Where::current());
// Under the writers' lock of its directory, makes `content` the file's whole content at
// once if it still holds what was read; false, changing nothing, when it holds something
// else by then.
bool replace_record_file(DataTree& tree, const RecordFile& as_read, std::string_view content,
                         Where where = Where::current());

// ---- The whole tree held still, as a backup takes it.

struct SnapshotItem {
  std::string host_path;
  bool directory;
};
// Every directory and regular file of the tree, parents before children, each directory's
// entries in host-name order; left out are the writers' lock and temporary files, entries
// that are no file or directory, and those `leave_out` names (with all inside them). Each
// directory is locked with the writers' lock before it is listed, and every lock is held
// until `while_held` has returned, so that no save changes anything of the snapshot
// meanwhile; read the files there with record_bytes. Each lock holds a file open:
// `before_locking` is first told how many directories there are, and may throw to refuse.
void hold_tree_still(DataTree& tree, const std::function<bool(const TreeEntry&)>& leave_out,
                     const std::function<void(std::size_t directories)>& before_locking,
                     const std::function<void(const std::vector<SnapshotItem>&)>& while_held,
                     Where where = Where::current());

// ---- The tree's journal: a tool's note of every change it makes, kept beside the records.
//
// ".classbook.journal" at the root: a name with nothing before its dot, so the register
// never finds it, and one that no writer's lock or temporary file takes. Its lines are the
// tool's own; the register keeps them whole and in order: each line is added under the
// journal's own lock, in one write, synced. A write that describes a record goes while the
// record's directory is still locked, right after the record is on disk, so that whoever
// holds the tree still (a backup) sees both or neither.

std::string_view journal_host_name();

// Builds the journal's next line (with its line end) from the last line it holds (empty when
// none), under the journal's lock.
using JournalLine = std::function<std::string(std::string_view last_line)>;
// Adds the line to the journal, making the journal when it is missing.
void add_to_journal(DataTree& tree, const JournalLine& line, Where where = Where::current());
// The journal's whole content, read under its lock so that no line is seen half written;
// none when there is no journal.
std::optional<std::string> journal_bytes(DataTree& tree, Where where = Where::current());

// append_grades, and once the grades are on disk, `then` while the sheet's directory is
// still locked.
void append_grades_then(DataTree& tree, std::string_view class_name, std::string_view subject,
                        std::string_view student, std::string_view grades,
                        const std::function<void()>& then, Where where = Where::current());
// replace_record_file, and once the new content is on disk, `then` under the same lock.
bool replace_record_file_then(DataTree& tree, const RecordFile& as_read, std::string_view content,
                              const std::function<void()>& then, Where where = Where::current());
// `then` under the writers' lock of the directory a tree path names (a class, a subject):
// for a note about records a routine of its own wrote there just before.
void under_directory_lock(DataTree& tree, std::string_view dir_path,
                          const std::function<void()>& then, Where where = Where::current());

}  // namespace classbook::reg
