// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Data trees that hold traps: links planted where a directory or a data file should be,
// leading out of the tree or staying in it, and FIFOs, sockets, devices and directories in
// a data file's place. Nothing outside the tree is read or changed, nothing hangs, a write
// is refused with 5, and links that stay inside the tree work.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "fault_tree.hpp"
#include "roads.hpp"
#include "socket_file.hpp"

namespace classbook::testing {
namespace {

namespace fs = std::filesystem;

fs::path u8path(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// What the register does with its data files, one road each.
struct Action {
  const char* name;
  std::vector<Input> keys;
  std::vector<std::string> writes_through;  // the places a write reads or changes; none: a view
  bool needs(const std::string& place) const {
    return std::find(writes_through.begin(), writes_through.end(), place) != writes_through.end();
  }
};
std::vector<Action> actions() {
  return {
      {"save grades",
       keys({fill_form("5А", "Иванов", "физика", "4"), save()}),
       {"5А", "5А/физика", "5А/физика/Иванов.txt"}},
      {"register a student",
       // Химия first: what it would make comes before what физика finds refused.
       add_student("5А", "Петров", {"химия", "физика"}),
       {"5А", "5А/физика", "5А/физика/Петров.txt", "5А/ученик.txt"}},
      {"register a teacher",
       add_teacher("Сидоров", "математика"),
       {"Учителя", "Учителя/математ", "Учителя/математ/учитель.txt"}},
      {"grades view", grades_of("5А", "физика", "Иванов"), {}},
      {"class list view", keys({class_list_of("5А"), {Down}}), {}},
      {"teachers view", teachers_of("математика"), {}},
  };
}

// Every place of the data tree where a link may stand instead of what belongs there.
const char* const kPlaces[] = {
    "5А",      "5А/физика",       "5А/физика/Иванов.txt",        "5А/ученик.txt",
    "Учителя", "Учителя/математ", "Учителя/математ/учитель.txt",
};

// A waiting program would hang the test: the alarm ends it instead.
class Hostile : public ::testing::Test {
 protected:
  void SetUp() override { ::alarm(60); }
  void TearDown() override { ::alarm(0); }
};

TEST_F(Hostile, LinksLeadingOutOfTheTreeAreRefused) {
  for (const char* place : kPlaces) {
    for (const Action& action : actions()) {
      SCOPED_TRACE(std::string(place) + " is a link out; " + action.name);
      Session s(Session::Nested{});
      register_tree(s);
      plant_decoys(s);  // the same tree around it, each file holding СЕКРЕТ
      fs::remove_all(s.root() / u8path(place));
      fs::create_symlink(s.outside() / u8path(place), s.root() / u8path(place));
      const auto around = snapshot(s.outside(), s.root());
      const auto inside = snapshot(s.root());
      s.run(action.keys);
      expect_nothing_left_the_tree(s, around);
      // A write through the link is refused before it writes anything; an action that does
      // not need the place goes on.
      if (action.needs(place)) {
        EXPECT_EQ(s.exit_code(), 5) << s.dump();
        EXPECT_EQ(snapshot(s.root()), inside);
      } else {
        EXPECT_FALSE(s.ended()) << s.stop_message();
      }
    }
  }
}

TEST_F(Hostile, LinksThatStayInsideTheTreeWork) {
  for (const char* place : kPlaces) {
    SCOPED_TRACE(std::string(place) + " is a link inside the tree");
    Session s(Session::Nested{});
    register_tree(s);
    // What belongs at the place moves under "moved/", and a relative link leads there.
    const fs::path at = s.root() / u8path(place);
    const fs::path moved = s.root() / "moved" / u8path(place);
    fs::create_directories(moved.parent_path());
    fs::rename(at, moved);
    fs::create_symlink(fs::relative(moved, at.parent_path()), at);
    for (const Action& action : actions()) s.run(action.keys);
    EXPECT_FALSE(s.ended()) << s.stop_message() << s.dump();
    const auto through = [&](const std::string& path) { return s.read(path).value_or("(none)"); };
    EXPECT_EQ(through("5А/физика/Иванов.txt"), "Иванов\r\n 5 4");
    EXPECT_EQ(through("5А/физика/Петров.txt"), "Петров\r\n");
    EXPECT_EQ(through("5А/ученик.txt"), "Иванов\r\nПетров\r\n");
    EXPECT_EQ(through("Учителя/математ/учитель.txt"), "Петров   Сидоров   ");
    EXPECT_TRUE(fs::is_symlink(at)) << "a write replaced the link";
  }
}

struct Odd {
  const char* what;
  std::function<void(const fs::path&)> make;
  fs::file_type type;
};
const Odd kOdd[] = {
    {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); },
     fs::file_type::fifo},
    {"a socket", make_socket, fs::file_type::socket},
    {"a directory", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory},
    {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
     fs::file_type::symlink},
};

// Where a data file is expected, something else stands: a view shows nothing, a write that
// needs the file is refused with 5 (no notice of a missing file: the file's place is taken),
// and it stays what it was. (A temporary directory is too deep for some socket paths: those
// cases are left out.)
TEST_F(Hostile, NoFileButARegularOneIsReadOrWritten) {
  for (const char* place : {"5А/физика/Иванов.txt", "5А/физика/Петров.txt", "5А/ученик.txt",
                            "Учителя/математ/учитель.txt"}) {
    for (const Odd& odd : kOdd) {
      for (const Action& action : actions()) {
        SCOPED_TRACE(std::string(place) + " is " + odd.what + "; " + action.name);
        Session s(Session::Nested{});
        register_tree(s);
        const fs::path at = s.root() / u8path(place);
        fs::remove(at);
        if (odd.type == fs::file_type::socket &&
            at.native().size() >= sizeof(sockaddr_un::sun_path))
          continue;
        odd.make(at);
        const auto inside = snapshot(s.root());
        s.run(action.keys);
        if (action.needs(place)) {
          EXPECT_EQ(s.exit_code(), 5) << s.dump();
          EXPECT_EQ(snapshot(s.root()), inside);
        } else {
          EXPECT_FALSE(s.ended()) << s.stop_message();
        }
        EXPECT_EQ(fs::symlink_status(at).type(), odd.type);
        EXPECT_EQ(s.dump().find("Runtime"), std::string::npos);
      }
    }
  }
}

}  // namespace
}  // namespace classbook::testing
