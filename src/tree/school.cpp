// Reading the school for the reports and the export.
#include "school.hpp"

#include <algorithm>
#include <ctime>

#include "cp866.hpp"
#include "register.hpp"

namespace classbook::tree {

using namespace cp866::literals;

namespace {
std::vector<std::string> directories_in(const DataTree& tree, std::string_view path) {
  std::vector<std::string> out;
  for (const Entry& e : list_directory(tree, path))
    if (e.kind == EntryKind::Directory && e.name && files::dos_name(*e.name) &&
        !e.host_name.starts_with("."))
      out.push_back(*e.name);
  std::sort(out.begin(), out.end(), russian_less);
  return out;
}
}  // namespace

std::string_view teacher_top() {
  return "Учителя"_cp;
}

bool is_teacher_top(std::string_view name) {
  const auto dos = files::dos_name(name);
  return dos && files::same_dos_name(*dos, teacher_top());
}

std::vector<std::string> classes_of(const DataTree& tree) {
  std::vector<std::string> out = directories_in(tree, "");
  std::erase_if(out, [](const std::string& name) { return is_teacher_top(name); });
  return out;
}

std::vector<std::string> subjects_of(const DataTree& tree, std::string_view class_name) {
  return directories_in(tree, class_name);
}

std::vector<std::string> class_list(DataTree& tree, std::string_view class_name) {
  std::vector<std::string> names = read_lines(tree, reg::class_list_path(class_name));
  std::erase_if(names,
                [](const std::string& n) { return n.find_first_not_of(' ') == std::string::npos; });
  return names;
}

std::vector<std::string> teacher_names(DataTree& tree, std::string_view subject_dir) {
  const std::string path = std::string(teacher_top()) + "\\" + std::string(subject_dir) + "\\" +
                           std::string(reg::teacher_list_name());
  std::string all;
  for (const std::string& line : read_lines(tree, path)) all += line;
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < all.size()) {
    const std::size_t end = all.find("   ", start);
    std::string name =
        all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (name.find_first_not_of(' ') != std::string::npos) names.push_back(name);
    if (end == std::string::npos) break;
    start = all.find_first_not_of(' ', end);
    if (start == std::string::npos) break;
  }
  return names;
}

std::optional<Sheet> read_sheet(DataTree& tree, std::string_view class_name,
                                std::string_view subject, std::string_view student) {
  const std::string path = reg::subject_sheet_path(class_name, subject, student);
  if (!reg::can_open(tree, path)) return std::nullopt;
  return parse_sheet(read_lines(tree, path));
}

ClassReport build_class_report(DataTree& tree, std::string_view class_name,
                               const std::vector<std::string>& subjects,
                               const std::vector<std::string>& students, std::string date) {
  ClassReport r;
  r.class_name = class_name;
  r.date = std::move(date);
  r.subjects = subjects;
  for (const std::string& student : students) {
    StudentRow row;
    row.name = student;
    for (const std::string& subject : subjects) {
      Cell c;
      if (auto sheet = read_sheet(tree, class_name, subject, student)) {
        c.has_sheet = true;
        c.sheet = std::move(*sheet);
      }
      row.cells.push_back(std::move(c));
    }
    r.rows.push_back(std::move(row));
  }
  compute_means(r);
  return r;
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

}  // namespace classbook::tree
