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

#include <string>
#include <string_view>
#include <vector>

#include "files.hpp"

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

// ---- The record writers, one write each at close_file.

// Appends "teacher   " to the TeacherList of the subject.
void append_teacher(DataTree& tree, std::string_view teacher, std::string_view subject,
                    Where where = Where::current());
// Whether the class's ClassList holds the student's line already (false when it is missing).
bool class_list_holds(DataTree& tree, std::string_view class_name, std::string_view student);
// Appends the student's line to the class's ClassList unless it holds that line already.
void append_student(DataTree& tree, std::string_view class_name, std::string_view student,
                    Where where = Where::current());
// Creates the student's sheet with its name line.
void create_sheet(DataTree& tree, std::string_view class_name, std::string_view subject,
                  std::string_view student, Where where = Where::current());
// Appends " grades" to the student's sheet, which must exist.
void append_grades(DataTree& tree, std::string_view class_name, std::string_view subject,
                   std::string_view student, std::string_view grades,
                   Where where = Where::current());

// ---- Registering a student, as the Create submenu and classbook-tree's import both do.

// What registering the student in the subjects makes: the subject directories that are
// missing, the sheets that are missing, and whether the class list gains his line.
struct Enrolment {
  std::vector<std::string> new_subject_dirs;  // paths, in the order of the subjects
  std::vector<std::string> new_sheets;        // paths, in the order of the subjects
  bool new_class_list_line = false;
};
// Looks without writing anything; the class directory and its class list must exist for the
// enrolment to go through.
Enrolment plan_enrolment(DataTree& tree, std::string_view class_name, std::string_view student,
                         const std::vector<std::string>& subjects);
// Gives the student a sheet in each subject and a line in the class list: first every missing
// subject directory (so that a missing class stops before any sheet is made), then every
// missing sheet with its name line (sheets that exist keep their grades), then his class-list
// line unless it is there already (a missing class list stops after the sheets).
void enrol_student(DataTree& tree, std::string_view class_name, std::string_view student,
                   const std::vector<std::string>& subjects, Where where = Where::current());

}  // namespace classbook::reg
