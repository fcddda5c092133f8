// The grades view: a student's grades in one subject, stepping through the class.
#include <string>
#include <vector>

#include "platform/console/console.hpp"
#include "platform/cp866/cp866.hpp"
#include "register/register.hpp"
#include "views/view_routines.hpp"

namespace classbook::views {

using namespace cp866::literals;

namespace {

// The sheet's gathered lines: the name line followed by the grades.
std::string read_sheet(DataTree& tree, const std::string& path) {
  reg::TextFile f(tree);
  f.open_for_reading(path);
  std::string grades = reg::gather_lines(f);
  f.close_file();
  return grades;
}

// Every student of the class, or none when the class has no list to step through.
std::vector<std::string> read_class_list(DataTree& tree, std::string_view class_name) {
  const std::string path = reg::class_list_path(class_name);
  if (!reg::can_open(tree, path)) return {};
  reg::TextFile f(tree);
  f.open_for_reading(path);
  std::vector<std::string> students = reg::read_all_lines(f);
  f.close_file();
  return students;
}

// One step through positions 1..total, wrapping around past either end.
int step_position(int position, int step, int total) {
  position += step;
  if (position < 1) position = total;
  if (position > total) position = 1;
  return position;
}

}  // namespace

// Asks for a subject (confirmed with Esc) and a student, and returns at once when the
// student has no sheet in that subject. Otherwise shows the sheet until Esc: Left steps
// forward through the class list and Right back, and a neighbour without a sheet is shown
// with his name and no grades.
void grades_view(Console& con, DataTree& tree, std::string_view class_name) {
  std::string subject;
  std::string student;
  std::string grades;
  std::uint8_t key = 0;

  con.clear_window();
  con.write_line("Введите предмет и нажмите Esc"_cp);
  // Any key but Esc lets the subject be typed again on the next line, without a prompt.
  do {
    subject = con.read_line();
  } while (con.read_key() != console::kEsc);

  con.clear_window();
  con.write_line("Введите ученика"_cp);
  student = con.read_line();

  const std::string sheet = reg::subject_sheet_path(class_name, subject, student);
  if (!reg::can_open(tree, sheet)) return;
  grades = read_sheet(tree, sheet);
  const std::vector<std::string> students = read_class_list(tree, class_name);
  const int total = static_cast<int>(students.size());

  con.set_window(1, 3, 80, 24);
  int position = 0;  // not yet in the class list: the first Left shows its first student
  do {
    con.set_background(15);
    con.clear_window();
    con.write_text("Оценки по "_cp);
    con.write_text(subject);
    con.write_text(" ученика "_cp);
    con.write_line(student);
    con.write_text(grades);
    key = con.read_key();

    const int step = key == console::kScanLeft ? 1 : key == console::kScanRight ? -1 : 0;
    // Without a class list there is nobody to step to, and the screen stays.
    if (step != 0 && total > 0) {
      position = step_position(position, step, total);
      student = students[position - 1];
      const std::string path = reg::subject_sheet_path(class_name, subject, student);
      grades = reg::can_open(tree, path) ? read_sheet(tree, path) : std::string();
    }
  } while (key != console::kEsc);
}

}  // namespace classbook::views
