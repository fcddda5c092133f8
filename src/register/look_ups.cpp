// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Looking records up for the views: each read within a bound, and what can't be shown told
// as the place the tree lacks.
#include "register/reading.hpp"

namespace classbook::reg {

namespace {

using What = Missing::What;

constexpr std::size_t kMaxText = 255;

// Why the file at `path` could not be opened for reading, once its directory was found:
// nothing there (`absent`), or something that is no file to read.
Missing unopened(const DataTree& tree, std::string_view path, Missing absent) {
  if (host_path_of(tree, path)) return Missing{What::Unreadable, std::string(path), {}};
  return absent;
}

// The file's lines gathered as the views show them, reading no further than the text
// takes; nullopt when the file ends the bound first.
std::optional<std::string> gather_within_bound(TextFile& f, const Where& where) {
  f.read_at_most(kMostRecordBytes);
  std::string text = " ";
  do append_capped(text, f.read_line(where));
  while (text.size() < kMaxText && !f.skip_blanks_at_end(where));
  if (f.cut_short() && text.size() < kMaxText) return std::nullopt;
  return text;
}

// A class list's students from the open file, within the look-up's bound; nullopt when the
// list goes beyond it.
std::optional<std::vector<std::string>> students_within_bound(TextFile& f, const Where& where) {
  f.read_at_most(kMostRecordBytes);
  std::vector<std::string> students;
  bool too_long = false;
  do {
    too_long = students.size() == kMostListed;
    if (!too_long) students.push_back(f.read_line(where));
  } while (!too_long && !f.skip_blanks_at_end(where));
  if (too_long || f.cut_short()) return std::nullopt;
  return students;
}

}  // namespace

LookUp<std::string> look_up_teachers(DataTree& tree, std::string_view subject, Where where) {
  if (blank(subject)) return Missing{What::Subject, {}, {}};
  if (!dir_exists(tree, teacher_dir_path(subject)))
    return Missing{What::TeacherDirectory, std::string(subject), {}};
  const std::string path = teacher_list_path(subject);
  TextFile f(files_tree(tree));
  if (!f.try_open_for_reading(path))
    return unopened(tree, path, {What::TeacherList, std::string(subject), {}});
  std::optional<std::string> teachers = gather_within_bound(f, where);
  f.close_file(where);
  if (!teachers) return Missing{What::TeacherListTooLarge, std::string(subject), {}};
  return std::move(*teachers);
}

LookUp<std::vector<std::string>> look_up_class_list(DataTree& tree, std::string_view class_name,
                                                    Where where) {
  if (blank(class_name)) return Missing{What::Class, {}, {}};
  // The list opened answers for its class directory too: only when it is not (or when the
  // file operation's cut of the path could leave the class directory out of it) is the
  // directory looked at, to tell which is missing.
  const std::string path = class_list_path(class_name);
  if (record_path_cut(path.size()) && !dir_exists(tree, class_name))
    return Missing{What::ClassDirectory, std::string(class_name), {}};
  TextFile f(files_tree(tree));
  if (!f.try_open_for_reading(path)) {
    if (!dir_exists(tree, class_name))
      return Missing{What::ClassDirectory, std::string(class_name), {}};
    return unopened(tree, path, {What::ClassList, std::string(class_name), {}});
  }
  std::optional<std::vector<std::string>> students = students_within_bound(f, where);
  f.close_file(where);
  if (!students) return Missing{What::ClassListTooLong, std::string(class_name), {}};
  return std::move(*students);
}

LookUp<std::vector<std::string>> look_up_class_list_to_append(DataTree& tree,
                                                              std::string_view class_name,
                                                              TextFile& list, Where where) {
  const std::string path = class_list_path(class_name);
  if (blank(class_name) || record_path_cut(path.size()) || !list.try_open_to_read_and_append(path))
    return look_up_class_list(tree, class_name, where);
  std::optional<std::vector<std::string>> students = students_within_bound(list, where);
  if (!students) {
    list.close_unwritten();
    return Missing{What::ClassListTooLong, std::string(class_name), {}};
  }
  return std::move(*students);
}

LookUp<std::string> look_up_sheet(DataTree& tree, std::string_view class_name,
                                  std::string_view subject, std::string_view student, Where where) {
  if (blank(class_name)) return Missing{What::Class, {}, {}};
  if (!dir_exists(tree, class_name))
    return Missing{What::ClassDirectory, std::string(class_name), {}};
  if (blank(subject)) return Missing{What::Subject, {}, {}};
  if (blank(student)) return Missing{What::Student, {}, {}};
  if (!dir_exists(tree, subject_dir_path(class_name, subject)))
    return Missing{What::SubjectDirectory, std::string(subject), std::string(class_name)};
  const std::string path = subject_sheet_path(class_name, subject, student);
  TextFile f(files_tree(tree));
  if (!f.try_open_for_reading(path))
    return unopened(tree, path, {What::Sheet, std::string(student), std::string(subject)});
  std::optional<std::string> grades = gather_within_bound(f, where);
  f.close_file(where);
  if (!grades) return Missing{What::SheetTooLarge, std::string(student), std::string(subject)};
  return std::move(*grades);
}

}  // namespace classbook::reg
