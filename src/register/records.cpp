// Reading the register's records and writing them, each record in one write at close_file.
#include <algorithm>

#include "register.hpp"

namespace classbook::reg {

namespace {
constexpr std::size_t kMaxText = 255;
}  // namespace

void append_capped(std::string& text, std::string_view more) {
  text.append(more.substr(0, kMaxText - std::min(text.size(), kMaxText)));
}

std::string gather_lines(TextFile& f, Where where) {
  std::string text = " ";
  do append_capped(text, f.read_line(where));
  while (!f.skip_blanks_at_end(where));
  return text;
}

std::vector<std::string> read_all_lines(TextFile& f, Where where) {
  std::vector<std::string> lines;
  do lines.push_back(f.read_line(where));
  while (!f.skip_blanks_at_end(where));
  return lines;
}

bool can_open(DataTree& tree, std::string_view path) {
  return TextFile(tree).try_open_for_reading(path);
}

bool can_create(DataTree& tree, std::string_view path) {
  return TextFile(tree).try_create_or_truncate(path);
}

bool dir_exists(DataTree& tree, std::string_view path) {
  return files::directory_exists(tree, path);
}

void append_teacher(DataTree& tree, std::string_view teacher, std::string_view subject,
                    Where where) {
  TextFile f(tree);
  f.open_for_append(teacher_list_path(teacher_top_for_writing(), subject), where);
  f.write_text(teacher);
  f.write_text("   ");
  f.close_file(where);
}

namespace {
bool holds_line(TextFile& f, std::string_view student, const Where& where) {
  const std::vector<std::string> lines = read_all_lines(f, where);
  f.close_file(where);
  return std::find(lines.begin(), lines.end(), student) != lines.end();
}
}  // namespace

bool class_list_holds(DataTree& tree, std::string_view class_name, std::string_view student) {
  TextFile f(tree);
  if (!f.try_open_for_reading(class_list_path(class_name))) return false;
  f.open_for_reading(class_list_path(class_name));
  return holds_line(f, student, Where::current());
}

void append_student(DataTree& tree, std::string_view class_name, std::string_view student,
                    Where where) {
  const std::string path = class_list_path(class_name);
  TextFile f(tree);
  // A student listed twice would show twice in the views while reading the same sheets.
  f.open_for_reading(path, where);
  if (holds_line(f, student, where)) return;
  f.open_for_append(path, where);
  f.write_line(student);
  f.close_file(where);
}

void create_sheet(DataTree& tree, std::string_view class_name, std::string_view subject,
                  std::string_view student, Where where) {
  TextFile f(tree);
  f.create_or_truncate(subject_sheet_path(class_name, subject, student), where);
  f.write_line(student);
  f.close_file(where);
}

void append_grades(DataTree& tree, std::string_view class_name, std::string_view subject,
                   std::string_view student, std::string_view grades, Where where) {
  TextFile f(tree);
  f.open_for_append(subject_sheet_path(class_name, subject, student), where);
  f.write_char(' ');
  f.write_text(grades);
  f.close_file(where);
}

}  // namespace classbook::reg
