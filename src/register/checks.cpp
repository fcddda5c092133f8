// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The checks a registration or a save makes before it writes: which place it needs the
// tree lacks, or which typed name names none. A place that is there but that the write
// could not use (no regular file, a link leading out, too many open files) is no typing
// slip: the check stops the program as the write would, before anything is written.
#include <algorithm>

#include "register/reading.hpp"

namespace classbook::reg {

namespace {

using What = Missing::What;
using files::Place;

bool directory_at(DataTree& tree, std::string_view path, const Where& where) {
  return files::place_at(files_tree(tree), path, where) == Place::Directory;
}

// A file the write reads and replaces: false when nothing stands there.
bool file_to_update_at(DataTree& tree, std::string_view path, const Where& where) {
  return files::TextFile(files_tree(tree)).would_open_for_reading(path, where);
}

// The class directory and its class list, which nobody but the tree's keeper makes.
std::optional<Missing> missing_class(DataTree& tree, std::string_view class_name,
                                     const Where& where) {
  if (blank(class_name)) return Missing{What::Class, {}, {}};
  if (!directory_at(tree, class_name, where))
    return Missing{What::ClassDirectory, std::string(class_name), {}};
  if (!file_to_update_at(tree, class_list_path(class_name), where))
    return Missing{What::ClassList, std::string(class_name), {}};
  return std::nullopt;
}

// The subject directory and the sheet a registration makes unless they are there: what
// stands in their places must be what the registration keeps.
void check_places_to_make(DataTree& tree, std::string_view class_name, std::string_view subject,
                          std::string_view student, const Where& where) {
  switch (files::place_at(files_tree(tree), subject_dir_path(class_name, subject), where)) {
    case Place::Nothing:
      return;
    case Place::Other:
      files::stop(runtime::kAccessDenied, where);  // the name is taken: no directory can be made
    case Place::Directory:
      files::TextFile(files_tree(tree))
          .would_create_new(subject_sheet_path(class_name, subject, student), where);
      return;
  }
}

// The same check as the sheet's opening for the registration's write: the sheet opened to be
// made (or kept), or null when its subject directory is still to be made.
std::unique_ptr<TextFile> open_place_to_make(DataTree& tree, std::string_view class_name,
                                             std::string_view subject, std::string_view student,
                                             const Where& where) {
  auto sheet = std::make_unique<TextFile>(files_tree(tree));
  if (sheet->try_create_new(subject_sheet_path(class_name, subject, student), where)) return sheet;
  // Nothing at the sheet's place as the opening went: what stands at its subject directory's
  // decides, as for the checks alone.
  check_places_to_make(tree, class_name, subject, student, where);
  return nullptr;
}

}  // namespace

bool blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

std::optional<Missing> missing_for_teacher(DataTree& tree, std::string_view teacher,
                                           std::string_view subject, Where where) {
  if (blank(teacher)) return Missing{What::TeacherName, {}, {}};
  if (blank(subject)) return Missing{What::Subject, {}, {}};
  if (!directory_at(tree, teacher_dir_path(subject), where))
    return Missing{What::TeacherDirectory, std::string(subject), {}};
  if (!file_to_update_at(tree, teacher_list_path(subject), where))
    return Missing{What::TeacherList, std::string(subject), {}};
  return std::nullopt;
}

std::optional<Missing> missing_for_student(DataTree& tree, std::string_view class_name,
                                           std::string_view student,
                                           const std::vector<std::string>& subjects, Where where) {
  // The class list that is to take his line is opened for it, which is its check, and closed
  // again unwritten.
  TextFile list(files_tree(tree));
  ClassListLine line;
  return check_registration(tree, class_name, student, subjects, list, line, where);
}

std::optional<Missing> check_registration(DataTree& tree, std::string_view class_name,
                                          std::string_view student,
                                          const std::vector<std::string>& subjects, TextFile& list,
                                          ClassListLine& line, Where where, SheetOpenings* sheets) {
  line = ClassListLine::Unknown;
  if (blank(class_name)) return Missing{What::Class, {}, {}};
  // The class list read answers for the class directory and the list at once; only when it
  // can't be read are they looked at one by one, to tell which is missing (or to stop). It is
  // read within the look-up's bound: a class list beyond any school's size is refused before
  // anything is read whole or rewritten.
  // The registration proper (with `sheets`, under the class directory's lock) reads the list
  // from the opening that is to take his line.
  std::optional<std::vector<std::string>> listed;
  auto looked_up = sheets ? look_up_class_list_to_append(tree, class_name, list, where)
                          : look_up_class_list(tree, class_name, where);
  const bool too_long = std::holds_alternative<Missing>(looked_up) &&
                        std::get<Missing>(looked_up).what == What::ClassListTooLong;
  if (auto* students = std::get_if<std::vector<std::string>>(&looked_up))
    listed = std::move(*students);
  else if (!too_long)
    if (auto missing = missing_class(tree, class_name, where)) return missing;
  if (blank(student)) return Missing{What::Student, {}, {}};
  if (!files::names_a_file(std::string(student) + ".txt"))
    return Missing{What::StudentName, std::string(student), {}};
  for (const std::string& subject : subjects)
    if (!files::names_a_file(subject)) return Missing{What::SubjectName, subject, {}};
  if (too_long) return std::get<Missing>(looked_up);
  // Another student with his sheet: registering him would put his grades on the other's.
  const auto names_him = [&](const std::string& line) { return same_sheet(line, student); };
  if (listed)
    for (const std::string& line : *listed)
      if (names_him(line) && !same_student(line, student))
        return Missing{What::SameSheet, std::string(student), line};
  for (const std::string& subject : subjects) {
    if (sheets)
      sheets->push_back(open_place_to_make(tree, class_name, subject, student, where));
    else
      check_places_to_make(tree, class_name, subject, student, where);
  }
  // The class-list line is the registration's last write: a list that can't take it (a
  // read-only file) would leave him with sheets and no line, so it is refused first, by its
  // opening for the line.
  if (listed) {
    line = std::none_of(listed->begin(), listed->end(), names_him) ? ClassListLine::Opened
                                                                   : ClassListLine::Listed;
    if (line == ClassListLine::Listed)
      list.close_unwritten();  // read to be appended to, and nothing to add
    else if (!list.is_open())
      list.open_for_append(class_list_path(class_name), where);
  }
  return std::nullopt;
}

std::optional<Missing> missing_for_grades(DataTree& tree, std::string_view class_name,
                                          std::string_view subject, std::string_view student,
                                          Where where) {
  if (blank(class_name)) return Missing{What::Class, {}, {}};
  const std::string sheet = subject_sheet_path(class_name, subject, student);
  // A sheet found as typed answers every check at once: its class and subject directories are
  // there. Only when it is not is each place on the way looked at, to tell which is missing.
  // (What the save's opening refuses there, a link leading out, stops the save as before.)
  if (!blank(student) && !blank(subject) && files::file_spelled_so(files_tree(tree), sheet))
    return std::nullopt;
  if (!directory_at(tree, class_name, where))
    return Missing{What::ClassDirectory, std::string(class_name), {}};
  if (blank(student)) return Missing{What::Student, {}, {}};
  if (blank(subject)) return Missing{What::Subject, {}, {}};
  if (!directory_at(tree, subject_dir_path(class_name, subject), where))
    return Missing{What::SubjectDirectory, std::string(subject), std::string(class_name)};
  if (!file_to_update_at(tree, sheet, where))
    return Missing{What::Sheet, std::string(student), std::string(subject)};
  return std::nullopt;
}

}  // namespace classbook::reg
