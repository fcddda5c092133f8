// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The checks a registration or a save makes before it writes: which place it needs the
// tree lacks, or which typed name names none.
#include <algorithm>

#include "register/register.hpp"

namespace classbook::reg {

namespace {

using What = Missing::What;

// Whether something stands at the path: a file to read, or a directory in a file's place,
// which the write then refuses as access denied.
bool present(DataTree& tree, std::string_view path) {
  return can_open(tree, path) || dir_exists(tree, path);
}

// The class directory and its class list, which nobody but the tree's keeper makes.
std::optional<Missing> missing_class(DataTree& tree, std::string_view class_name) {
  if (blank(class_name)) return Missing{What::Class, {}, {}};
  if (!dir_exists(tree, class_name))
    return Missing{What::ClassDirectory, std::string(class_name), {}};
  if (!present(tree, class_list_path(class_name)))
    return Missing{What::ClassList, std::string(class_name), {}};
  return std::nullopt;
}

}  // namespace

bool blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

std::optional<Missing> missing_for_teacher(DataTree& tree, std::string_view teacher,
                                           std::string_view subject) {
  if (blank(teacher)) return Missing{What::TeacherName, {}, {}};
  if (blank(subject)) return Missing{What::Subject, {}, {}};
  if (!dir_exists(tree, teacher_dir_path(subject)))
    return Missing{What::TeacherDirectory, std::string(subject), {}};
  if (!present(tree, teacher_list_path(subject)))
    return Missing{What::TeacherList, std::string(subject), {}};
  return std::nullopt;
}

std::optional<Missing> missing_for_student(DataTree& tree, std::string_view class_name,
                                           std::string_view student,
                                           const std::vector<std::string>& subjects) {
  if (auto missing = missing_class(tree, class_name)) return missing;
  if (blank(student)) return Missing{What::Student, {}, {}};
  if (!files::names_a_file(std::string(student) + ".txt"))
    return Missing{What::StudentName, std::string(student), {}};
  for (const std::string& subject : subjects)
    if (!files::names_a_file(subject)) return Missing{What::SubjectName, subject, {}};
  return std::nullopt;
}

std::optional<Missing> missing_for_grades(DataTree& tree, std::string_view class_name,
                                          std::string_view subject, std::string_view student) {
  if (blank(class_name)) return Missing{What::Class, {}, {}};
  if (!dir_exists(tree, class_name))
    return Missing{What::ClassDirectory, std::string(class_name), {}};
  if (blank(student)) return Missing{What::Student, {}, {}};
  if (blank(subject)) return Missing{What::Subject, {}, {}};
  if (!dir_exists(tree, subject_dir_path(class_name, subject)))
    return Missing{What::SubjectDirectory, std::string(subject), std::string(class_name)};
  if (!present(tree, subject_sheet_path(class_name, subject, student)))
    return Missing{What::Sheet, std::string(student), std::string(subject)};
  return std::nullopt;
}

}  // namespace classbook::reg
