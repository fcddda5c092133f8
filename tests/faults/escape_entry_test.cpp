// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Names typed into the prompts of registration and grade entry that try to leave the data
// tree: nothing around the tree is created, read or changed, whichever prompt gets them.
#include <gtest/gtest.h>

#include <functional>

#include "fault_tree.hpp"
#include "roads.hpp"

namespace classbook::testing {
namespace {

struct Prompt {
  const char* name;
  std::function<std::vector<Input>(const std::string&)> road;
};

const Prompt kPrompts[] = {
    {"subject of a new teacher", [](const std::string& n) { return add_teacher("Петров", n); }},
    {"class of a new student",
     [](const std::string& n) { return add_student(n, "Иванов", {"физика"}); }},
    {"name of a new student",
     [](const std::string& n) { return add_student("5А", n, {"физика"}); }},
    {"subject of a new student",
     [](const std::string& n) {
       return add_student("5А", "Иванов", {n, "физика"});
     }},
    {"class of a save",
     [](const std::string& n) {
       return keys({fill_form(n, "Иванов", "физика", "5"), save()});
     }},
    {"student of a save",
     [](const std::string& n) {
       return keys({fill_form("5А", n, "физика", "5"), save()});
     }},
    {"subject of a save",
     [](const std::string& n) {
       return keys({fill_form("5А", "Иванов", n, "5"), save()});
     }},
};

TEST(Escapes, EntryPromptsStayInsideTheTree) {
  for (const Prompt& prompt : kPrompts) {
    for (const std::string& name : escaping_names()) {
      SCOPED_TRACE(std::string(prompt.name) + ": " + name);
      Session s(Session::Nested{});
      register_tree(s);
      plant_decoys(s);
      const auto around = snapshot(s.outside(), s.root());
      s.run(prompt.road(name));
      expect_nothing_left_the_tree(s, around);
    }
  }
}

}  // namespace
}  // namespace classbook::testing
