// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Names typed into the prompts of the views that try to leave the data tree: nothing around
// the tree is read (its decoys never show) or changed.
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

// Each view is left open, so that whatever it read is on the screen.
const Prompt kPrompts[] = {
    {"subject of the teachers view", [](const std::string& n) { return teachers_of(n); }},
    {"class of the class list", [](const std::string& n) { return class_list_of(n); }},
    {"class of the grades view",
     [](const std::string& n) { return grades_of(n, "физика", "Иванов"); }},
    {"subject of the grades view",
     [](const std::string& n) { return grades_of("5А", n, "Иванов"); }},
    {"student of the grades view",
     [](const std::string& n) { return grades_of("5А", "физика", n); }},
    // Stepping to the neighbours reads the sheets of the class list's names.
    {"class list names stepped through",
     [](const std::string&) {
       return keys({grades_of("5А", "физика", "Иванов"), {Left, Left}});
     }},
};

TEST(Escapes, ViewPromptsStayInsideTheTree) {
  for (const Prompt& prompt : kPrompts) {
    for (const std::string& name : escaping_names()) {
      SCOPED_TRACE(std::string(prompt.name) + ": " + name);
      Session s(Session::Nested{});
      register_tree(s);
      // A class list whose names climb out of the tree, for the stepping road.
      s.file("5А/ученик.txt", "Иванов\r\n" + name + "\r\n");
      plant_decoys(s);
      const auto around = snapshot(s.outside(), s.root());
      s.run(prompt.road(name));
      expect_nothing_left_the_tree(s, around);
    }
  }
}

}  // namespace
}  // namespace classbook::testing
