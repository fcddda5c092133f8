// The register's data tree: where teachers, classes, students and grades live, the three
// kinds of record file, the readers that gather them and the probes that test for them.
//
//   Учителя\<subject prefix>\учитель.txt   TeacherList: "name   " records, no line ends
//   <class>\ученик.txt                      ClassList: one student name per line
//   <class>\<subject>\<student>.txt         SubjectSheet: name line, then " grades" per save
//
// Teacher subject directories, class directories, TeacherList and ClassList files are made
// by whoever prepares the tree; the register only appends to them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.hpp"

namespace classbook::reg {

using files::DataTree;
using files::TextFile;
using files::Where;

// The two spellings of the teachers' top directory: the writer's and the reader's. Letter
// case does not matter, so both name one directory.
std::string_view teacher_top_for_writing();  // "Учителя\"
std::string_view teacher_top_for_reading();  // "учителя\"

// The file names of the TeacherList and the ClassList, as blankdata makes them too.
std::string_view teacher_list_name();  // "учитель.txt"
std::string_view class_list_name();    // "ученик.txt"

// The first 7 characters of the subject (all of it when shorter).
std::string subject_prefix(std::string_view subject);

std::string teacher_list_path(std::string_view top, std::string_view subject);
std::string class_list_path(std::string_view class_name);
std::string subject_dir_path(std::string_view class_name, std::string_view subject);
std::string subject_sheet_path(std::string_view class_name, std::string_view subject,
                               std::string_view student);
// The sheet path with the student cut to the first 8 characters.
std::string short_sheet_path(std::string_view class_name, std::string_view subject,
                             std::string_view student);

// Joins texts as the register's 255-character texts do: the result keeps its first 255.
void append_capped(std::string& text, std::string_view more);

// A single blank, then every line joined without separator (leading blanks of later lines
// are lost), until skip_blanks_at_end reports the end; at least one line is read.
std::string gather_lines(TextFile& f, Where where = Where::current());
// Every line of the file, in order, until skip_blanks_at_end reports the end; at least one
// line is read, so an empty file gives one empty entry.
std::vector<std::string> read_all_lines(TextFile& f, Where where = Where::current());

// The probes: they never stop the program.
bool can_open(DataTree& tree, std::string_view path);
// Creates or empties the file: an existing file is then empty.
bool can_create(DataTree& tree, std::string_view path);
// Whether a directory exists; touches nothing.
bool dir_exists(DataTree& tree, std::string_view path);

// True when the text is empty or holds nothing but blanks: a name nobody typed.
bool blank(std::string_view text);

// ---- What a registration or a save needs and the tree lacks.
//
// A registration or a save first asks which place it needs is missing; only when none is
// does it write, so that a typing mistake writes nothing at all. A name that names no file
// (empty, "..", a drive, characters DOS does not allow) counts as a missing place. What the
// environment refuses (access denied, a full disk) is left to the writes and their stop.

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
  };
  What what;
  std::string name;    // the text as typed
  std::string within;  // the class or subject it was looked for in, where that matters
  bool operator==(const Missing&) const = default;
};

// Adding the teacher to the subject's teacher list.
std::optional<Missing> missing_for_teacher(DataTree& tree, std::string_view teacher,
                                           std::string_view subject);
// Registering the student in the class and in the subjects (none of them blank); subject
// directories and sheets that do not exist yet are made by the registration, so only their
// names must be possible.
std::optional<Missing> missing_for_student(DataTree& tree, std::string_view class_name,
                                           std::string_view student,
                                           const std::vector<std::string>& subjects);
// Saving grades to the student's sheet, which must exist.
std::optional<Missing> missing_for_grades(DataTree& tree, std::string_view class_name,
                                          std::string_view subject, std::string_view student);

// ---- The record writers, one write each at close_file.

// Appends "teacher   " to the TeacherList of the subject.
void append_teacher(DataTree& tree, std::string_view teacher, std::string_view subject,
                    Where where = Where::current());
// Appends the student's line to the class's ClassList unless a line of it names the same
// sheet already (the DOS name: letter case, trailing blanks and characters past the eighth
// do not count). A last line without a line end is ended first, so no two names share one.
void append_student(DataTree& tree, std::string_view class_name, std::string_view student,
                    Where where = Where::current());
// Creates the student's sheet with its name line.
void create_sheet(DataTree& tree, std::string_view class_name, std::string_view subject,
                  std::string_view student, Where where = Where::current());
// Appends " grades" to the student's sheet, which must exist.
void append_grades(DataTree& tree, std::string_view class_name, std::string_view subject,
                   std::string_view student, std::string_view grades,
                   Where where = Where::current());

}  // namespace classbook::reg
