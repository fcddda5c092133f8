// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Whole screens, every cell's character and attribute: what each menu leaves on the screen
// when it closes, and each view as it waits. A menu's pass goes on over what its action
// drew, where its table says, so a change to how one menu draws shows here as a changed
// picture.
//
// Each picture is a file in tests/menus/screens: 25 rows of text, a line "--", then 25
// rows of attributes, two hex digits a cell ("  " for a cell never written). Set
// CLASSBOOK_WRITE_SCREENS=1 to write the pictures anew from the program as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "roads.hpp"

namespace classbook::testing {
namespace {

std::string picture(const Session& s) {
  std::string out;
  for (int y = 1; y <= console::Screen::kHeight; ++y) out += s.text(1, y, 80) + "\n";
  out += "--\n";
  static const char* const kHex = "0123456789ABCDEF";
  for (int y = 1; y <= console::Screen::kHeight; ++y) {
    for (int x = 1; x <= console::Screen::kWidth; ++x) {
      const console::Cell& cell = s.screen().cell(x, y);
      if (!cell.known) {
        out += "  ";
        continue;
      }
      out += kHex[cell.attr >> 4];
      out += kHex[cell.attr & 15];
    }
    out += "\n";
  }
  return out;
}

// A school's tree with something in every record: two classes, sheets with grades, a class
// list of three, two teacher lists.
void school(Session& s) {
  s.file("5А/ученик.txt", "Алексеев\r\nБорисов\r\nВасильев\r\n");
  s.file("5А/физика/Алексеев.txt", "Алексеев\r\n 5 4");
  s.file("5А/физика/Борисов.txt", "Борисов\r\n 3");
  s.file("5А/физика/Васильев.txt", "Васильев\r\n 4 4 5");
  s.file("6Б/ученик.txt", "");
  s.file("Учителя/физика/учитель.txt", "Ершов   Кузнецова   ");
  s.file("Учителя/математ/учитель.txt", "");
}

struct Pinned {
  const char* name;
  std::vector<Input> (*keys)();
};

void PrintTo(const Pinned& screen, std::ostream* out) {
  *out << screen.name;
}

const Pinned kScreens[] = {
    // The main loop.
    {"start", [] { return std::vector<Input>{}; }},
    {"menu_bar_on_exit", [] { return std::vector<Input>{Left}; }},
    // The File submenu and what it leaves, closed at once and after each of its submenus.
    {"file_open", [] { return file_menu(); }},
    {"file_closed",
     [] {
       return keys({file_menu(), {Esc, Esc}});
     }},
    {"file_open_submenu_returned",
     [] {
       return keys({file_menu(), {Space, Esc, Esc}});
     }},
    {"file_open_submenu_closed",
     [] {
       return keys({file_menu(), {Space, Esc, Esc, Esc}});
     }},
    {"file_create_open", [] { return create_menu(); }},
    {"file_create_closed",
     [] {
       return keys({create_menu(), {Esc}});
     }},
    {"file_create_closed_then_file",
     [] {
       return keys({create_menu(), {Esc, Esc}});
     }},
    {"teacher_added",
     [] {
       return keys({teacher_form(), line("Петров"), line("физика")});
     }},
    {"teacher_added_create_closed",
     [] {
       return keys({teacher_form(), line("Петров"), line("физика"), {Esc}});
     }},
    {"student_added",
     [] {
       return keys({student_form(), line("5А"), line("Иванов"), line("физика"), line("1")});
     }},
    {"student_added_create_closed",
     [] {
       return keys({student_form(), line("5А"), line("Иванов"), line("физика"), line("1"), {Esc}});
     }},
    {"slip_told",
     [] {
       return keys({student_form(), line("7В"), line("Иванов"), line("физика"), line("1")});
     }},
    // The Edit submenu and its grade entry form.
    {"edit_open", [] { return edit_menu(); }},
    {"edit_closed",
     [] {
       return keys({edit_menu(), {Esc}});
     }},
    {"grade_form_title",
     [] {
       return keys({edit_menu(), {Space}});
     }},
    {"grade_form_left_with_esc",
     [] {
       return keys({edit_menu(), {Space, Esc}});
     }},
    {"grade_form_filled", [] { return fill_form("5А", "Борисов", "физика", "5 5"); }},
    {"grades_saved",
     [] {
       return keys({fill_form("5А", "Борисов", "физика", "5 5"), save()});
     }},
    {"grades_saved_edit_closed",
     [] {
       return keys({fill_form("5А", "Борисов", "физика", "5 5"), save(), {Esc}});
     }},
    {"fields_cleared",
     [] {
       return keys({edit_menu(), {Down, Down, Space}});
     }},
    // The producer screen and the exit dialog.
    {"producer",
     [] {
       return std::vector<Input>{"M", "M", "M", Space};
     }},
    {"producer_closed",
     [] {
       return std::vector<Input>{"M", "M", "M", Space, "x"};
     }},
    {"exit_dialog", [] { return std::vector<Input>{Space}; }},
    {"exit_dialog_no",
     [] {
       return std::vector<Input>{Space, Right, Space};
     }},
    {"exit_dialog_no_then_bar",
     [] {
       return std::vector<Input>{Space, Right, Space, "x"};
     }},
    {"exit_dialog_confirmed",
     [] {
       return std::vector<Input>{Space, Space, Space};
     }},
    // The Open submenu, from the bottom bar and closed.
    {"open_open", [] { return open_from_bottom_bar(); }},
    {"open_both_drawn",
     [] {
       return keys({open_from_bottom_bar(), {"x"}});
     }},
    {"open_closed",
     [] {
       return keys({open_from_bottom_bar(), {Esc, Esc}});
     }},
    {"open_student_key_dropped",
     [] {
       return keys({open_from_bottom_bar(), {Down, "x"}});
     }},
    // The teachers view, shown, left, and of a subject without teachers.
    {"teachers_prompt",
     [] {
       return keys({open_from_bottom_bar(), {Space, "физика", Enter}});
     }},
    {"teachers_view", [] { return teachers_of("физика"); }},
    {"teachers_view_closed",
     [] {
       return keys({teachers_of("физика"), {"x", Esc}});
     }},
    {"teachers_view_closed_then_open",
     [] {
       return keys({teachers_of("физика"), {"x", Esc, Esc}});
     }},
    {"teachers_of_an_empty_list", [] { return teachers_of("математика"); }},
    {"teachers_of_nothing", [] { return teachers_of("история"); }},
    {"teachers_of_nothing_after_the_notice",
     [] {
       return keys({teachers_of("история"), {"x"}});
     }},
    // The Student submenu and its two views.
    {"student_prompt",
     [] {
       return keys({open_from_bottom_bar(), {Down, Space, "5А", Enter}});
     }},
    {"student_submenu", [] { return student_submenu_of("5А"); }},
    {"student_submenu_closed",
     [] {
       return keys({student_submenu_of("5А"), {Esc, Esc}});
     }},
    {"student_submenu_closed_then_open",
     [] {
       return keys({student_submenu_of("5А"), {Esc, Esc, Esc}});
     }},
    {"grades_prompt",
     [] {
       return keys({student_submenu_of("5А"), {Space, "физика", Enter, Esc}});
     }},
    {"grades_view", [] { return grades_of("5А", "физика", "Борисов"); }},
    {"grades_view_stepped",
     [] {
       return keys({grades_of("5А", "физика", "Борисов"), {Right}});
     }},
    {"grades_view_closed",
     [] {
       return keys({grades_of("5А", "физика", "Борисов"), {Esc}});
     }},
    {"grades_of_nobody", [] { return grades_of("5А", "физика", "Петров"); }},
    {"grades_of_nobody_after_the_notice",
     [] {
       return keys({grades_of("5А", "физика", "Петров"), {"x"}});
     }},
    {"class_list_view", [] { return class_list_of("5А"); }},
    {"class_list_view_one",
     [] {
       return keys({class_list_of("5А"), {Down}});
     }},
    {"class_list_view_closed",
     [] {
       return keys({class_list_of("5А"), {Esc}});
     }},
    {"class_list_of_an_empty_list", [] { return class_list_of("6Б"); }},
    {"class_list_of_nothing", [] { return class_list_of("7В"); }},
    {"class_list_of_nothing_after_the_notice",
     [] {
       return keys({class_list_of("7В"), {"x"}});
     }},
    // File -> Open -> Ученика, its class list, and everything closed back to the bar.
    {"file_open_student_closed_all",
     [] {
       return keys({file_menu(),
                    {Space, Down, Space, "5А", Enter, Esc, Down, Space},
                    {Esc},
                    {Esc, Esc, Esc, Esc}});
     }},
};

class Screens : public ::testing::TestWithParam<Pinned> {};

TEST_P(Screens, AreAsPinned) {
  Session s;
  school(s);
  s.run(GetParam().keys());
  ASSERT_FALSE(s.ended()) << s.stop_message();
  const std::string shown = picture(s);
  const std::string file = std::string(SCREENS_DIR) + "/" + GetParam().name + ".txt";
  if (std::getenv("CLASSBOOK_WRITE_SCREENS")) {
    std::ofstream(file, std::ios::binary) << shown;
    GTEST_SKIP() << "written " << file;
  }
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << "no picture " << file << "; the screen is:\n" << shown;
  std::ostringstream pinned;
  pinned << in.rdbuf();
  EXPECT_EQ(shown, pinned.str()) << s.dump();
}

// Where the cursor waits on the screens a menu's pass shows once an action it ran has
// returned (or, on "Ученика" of the Open submenu, once its activation read dropped a key):
// the terminal shows the cursor there, so it is as much of the screen as the cells.
struct Cursor {
  const char* screen;
  int x, y;
};

void PrintTo(const Cursor& cursor, std::ostream* out) {
  *out << cursor.screen;
}

const Cursor kCursors[] = {
    {"file_closed", 80, 25},
    {"file_open_submenu_returned", 1, 3},
    {"file_open_submenu_closed", 80, 25},
    {"file_create_closed", 1, 4},
    {"teacher_added", 20, 6},
    {"student_added", 20, 6},
    {"edit_closed", 80, 25},
    {"grade_form_filled", 8, 4},
    {"grade_form_left_with_esc", 8, 4},
    {"grades_saved_edit_closed", 80, 25},
    {"producer_closed", 80, 25},
    {"exit_dialog_no", 2, 2},
    {"open_closed", 70, 2},
    {"open_student_key_dropped", 10, 5},
    {"teachers_view_closed", 10, 6},
    {"teachers_of_nothing_after_the_notice", 10, 6},
    {"student_submenu_closed", 10, 5},
    {"grades_view_closed", 1, 5},
    {"grades_of_nobody_after_the_notice", 10, 8},
    {"class_list_view_closed", 1, 2},
    {"class_list_of_nothing_after_the_notice", 10, 7},
};

class Cursors : public ::testing::TestWithParam<Cursor> {};

TEST_P(Cursors, WaitAsPinned) {
  const std::string_view name = GetParam().screen;
  const auto pinned = std::find_if(std::begin(kScreens), std::end(kScreens),
                                   [&](const Pinned& p) { return p.name == name; });
  ASSERT_NE(pinned, std::end(kScreens)) << "no screen " << name;
  Session s;
  school(s);
  s.run(pinned->keys());
  ASSERT_FALSE(s.ended()) << s.stop_message();
  EXPECT_EQ(s.cursor_x(), GetParam().x) << s.dump();
  EXPECT_EQ(s.cursor_y(), GetParam().y);
}

INSTANTIATE_TEST_SUITE_P(Menus, Cursors, ::testing::ValuesIn(kCursors),
                         [](const auto& info) { return std::string(info.param.screen); });

INSTANTIATE_TEST_SUITE_P(Menus, Screens, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace classbook::testing
