// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Reading the register's records and writing them, each record in one write at close_file.
#include <algorithm>

#include "register/reading.hpp"

namespace classbook::reg {

namespace {
constexpr std::size_t kMaxText = 255;
}  // namespace

void append_capped(std::string& text, std::string_view more) {
  text.append(more.substr(0, kMaxText - std::min(text.size(), kMaxText)));
}

std::vector<std::string> read_all_lines(TextFile& f, Where where) {
  std::vector<std::string> lines;
  do lines.push_back(f.read_line(where));
  while (!f.skip_blanks_at_end(where));
  return lines;
}

bool can_open(DataTree& tree, std::string_view path) {
  return TextFile(files_tree(tree)).try_open_for_reading(path);
}

namespace {

// Every line of the file at the path, or nullopt when there is none to read there.
std::optional<std::vector<std::string>> read_lines_of(DataTree& tree, std::string_view path,
                                                      const Where& where) {
  TextFile f(files_tree(tree));
  if (!f.open_for_reading_if_there(path, where)) return std::nullopt;
  std::vector<std::string> lines = read_all_lines(f, where);
  f.close_file(where);
  return lines;
}

}  // namespace

std::optional<std::vector<std::string>> read_class_list(DataTree& tree, std::string_view class_name,
                                                        Where where) {
  return read_lines_of(tree, class_list_path(class_name), where);
}

std::optional<std::vector<std::string>> read_teacher_list(DataTree& tree, std::string_view subject,
                                                          Where where) {
  return read_lines_of(tree, teacher_list_path(subject), where);
}

std::optional<std::vector<std::string>> read_sheet(DataTree& tree, std::string_view class_name,
                                                   std::string_view subject,
                                                   std::string_view student, Where where) {
  return read_lines_of(tree, subject_sheet_path(class_name, subject, student), where);
}

std::string gathered(const std::vector<std::string>& lines) {
  std::string text = " ";
  for (const std::string& line : lines) append_capped(text, line);
  return text;
}

bool dir_exists(DataTree& tree, std::string_view path) {
  return files::directory_exists(files_tree(tree), path);
}

void append_teacher(DataTree& tree, std::string_view teacher, std::string_view subject,
                    Where where) {
  TextFile f(files_tree(tree));
  f.open_for_append(teacher_list_path(subject), where);
  f.write_text(teacher);
  f.write_text("   ");
  f.close_file(where);
}

std::optional<Missing> save_teacher(DataTree& tree, std::string_view teacher,
                                    std::string_view subject, Where where) {
  if (!blank(teacher) && !blank(subject)) {
    TextFile f(files_tree(tree));
    if (f.try_open_for_append(teacher_list_path(subject), where)) {
      f.write_text(teacher);
      f.write_text("   ");
      f.close_file(where);
      return std::nullopt;
    }
  }
  if (auto missing = missing_for_teacher(tree, teacher, subject, where)) return missing;
  // The checks found the list the opening missed (made meanwhile): it takes the teacher.
  append_teacher(tree, teacher, subject, where);
  return std::nullopt;
}

void append_student(DataTree& tree, std::string_view class_name, std::string_view student,
                    Where where) {
  const std::string path = class_list_path(class_name);
  // Looked at and appended to under one hold of the lock: two registrations of one student
  // at once give one line. (A class directory that is missing is the opening's stop below.)
  std::optional<files::DirectoryLock> held;
  if (const auto class_dir = files::directory_host_path(files_tree(tree), class_name))
    held.emplace(files_tree(tree), *class_dir, where);
  TextFile f(files_tree(tree));
  // A student listed twice would be stepped through twice while reading the same sheet.
  f.open_for_reading(path, where);
  const std::vector<std::string> lines = read_all_lines(f, where);
  const bool last_line_ended = f.at_line_start();
  f.close_file(where);
  const auto listed = [&](const std::string& line) { return same_sheet(line, student); };
  if (std::any_of(lines.begin(), lines.end(), listed)) return;
  f.open_for_append(path, where);
  // A hand-edited list may lack its last line end; the new name goes on a line of its own.
  if (!last_line_ended) f.write_text("\r\n");
  f.write_line(student);
  f.close_file(where);
}

void ensure_subject_dir(DataTree& tree, std::string_view class_name, std::string_view subject,
                        Where where) {
  // One made by another register at the same moment, registering into the same subject, is
  // there as wanted.
  files::make_dir_unless_there(files_tree(tree), subject_dir_path(class_name, subject), where);
}

void ensure_subject_dirs(DataTree& tree, std::string_view class_name,
                         const std::vector<std::string>& subjects, Where where) {
  std::vector<std::string> paths;
  paths.reserve(subjects.size());
  for (const std::string& subject : subjects)
    paths.push_back(subject_dir_path(class_name, subject));
  // Those made go on disk with the class directory once, after the last.
  files::make_dirs_unless_there(files_tree(tree), paths, where);
}

void create_sheet(DataTree& tree, std::string_view class_name, std::string_view subject,
                  std::string_view student, Where where) {
  // A sheet that is there already is kept as it is.
  TextFile f(files_tree(tree));
  f.create_new(subject_sheet_path(class_name, subject, student), where);
  f.write_line(student);
  f.close_file(where);
}

namespace {

void write_grades(TextFile& sheet, std::string_view grades, const Where& where) {
  sheet.write_char(' ');
  sheet.write_text(grades);
  sheet.close_file(where);
}

}  // namespace

void append_grades(DataTree& tree, std::string_view class_name, std::string_view subject,
                   std::string_view student, std::string_view grades, Where where) {
  TextFile f(files_tree(tree));
  f.open_for_append(subject_sheet_path(class_name, subject, student), where);
  write_grades(f, grades, where);
}

std::optional<Missing> save_grades(DataTree& tree, std::string_view class_name,
                                   std::string_view subject, std::string_view student,
                                   std::string_view grades, Where where) {
  if (!blank(class_name) && !blank(subject) && !blank(student)) {
    TextFile f(files_tree(tree));
    if (f.try_open_for_append(subject_sheet_path(class_name, subject, student), where)) {
      write_grades(f, grades, where);
      return std::nullopt;
    }
  }
  if (auto missing = missing_for_grades(tree, class_name, subject, student, where)) return missing;
  // The checks found the sheet the opening missed (made meanwhile): it takes the grades.
  append_grades(tree, class_name, subject, student, grades, where);
  return std::nullopt;
}

}  // namespace classbook::reg
