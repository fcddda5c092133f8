// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Only regular files inside the tree are read or written, whatever the tree holds: links
// that stay inside work, links that lead out are refused (5), and a FIFO, a socket, a device
// or a directory in a file's place is refused at once, never waited on. Each case runs
// twice: with the kernel's confined opening and with the component walk that replaces it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "file_tree.hpp"
#include "file_uses.hpp"
#include "platform/files/host.hpp"
#include "socket_file.hpp"
#include "stop_code.hpp"

namespace classbook::testing {
namespace {

namespace fs = std::filesystem;
using files::TextFile;

// The same tests with the component walk in place of openat2.
class Confinement : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // A refusal that waited instead would hang the test: end it instead.
    ::alarm(20);
  }
  void TearDown() override { ::alarm(0); }
  files::host::Host& host() { return *host_; }

 private:
  std::unique_ptr<files::host::Host> host_ =
      files::host::make_platform_host({.component_walk = GetParam()});
};

// Reading, the probe, appending, creating and creating anew: each refused as access denied.
void expect_every_use_refused(TempTree& t, const char* path) {
  EXPECT_EQ(read_of(t, path), 5);
  EXPECT_FALSE(TextFile(t.tree()).try_open_for_reading(path));
  EXPECT_EQ(append_of(t, path), 5);
  EXPECT_EQ(create_of(t, path), 5);
  EXPECT_EQ(create_new_of(t, path), 5);
}

// A tree with a file outside it that nothing may touch, and a way out.
struct Planted {
  TempTree t{TempTree::Nested{}};
  explicit Planted(files::host::Host& host) {
    t.use_host(host);
    t.file("d/f.txt", "inside");
    std::ofstream(t.outside() / "secret.txt") << "secret";
    fs::create_directory(t.outside() / "elsewhere");
  }
  std::string secret() const {
    std::ifstream in(t.outside() / "secret.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_P(Confinement, NoFileButARegularOneIsReadOrWritten) {
  Planted p(host());
  TempTree& t = p.t;
  ASSERT_EQ(::mkfifo(t.host("fifo.txt").c_str(), 0666), 0);
  make_socket(t.host("sock.txt"));
  t.dir("dir.txt");
  fs::create_symlink("/dev/zero", t.host("zero.txt"));
  fs::create_symlink("/dev/null", t.host("null.txt"));
  for (const char* path : {"fifo.txt", "sock.txt", "dir.txt", "zero.txt", "null.txt"}) {
    SCOPED_TRACE(path);
    expect_every_use_refused(t, path);
  }
  EXPECT_TRUE(fs::is_fifo(t.host("fifo.txt")));
  EXPECT_TRUE(fs::is_socket(t.host("sock.txt")));
  EXPECT_TRUE(fs::is_directory(t.host("dir.txt")));
  EXPECT_TRUE(fs::is_symlink(t.host("zero.txt")));
}

TEST_P(Confinement, LinksThatLeadOutAreRefused) {
  Planted p(host());
  TempTree& t = p.t;
  fs::create_symlink("../../secret.txt", t.host("d/out.txt"));            // up and out
  fs::create_symlink(p.t.outside() / "secret.txt", t.host("d/abs.txt"));  // absolute
  fs::create_symlink("../elsewhere", t.host("gone"));                     // a directory out
  fs::create_symlink("out.txt", t.host("d/chain.txt"));                   // via another link
  fs::create_symlink("../..", t.host("d/up"));                            // the root's parent
  for (const char* path : {"d\\out.txt", "d\\abs.txt", "d\\chain.txt"}) {
    SCOPED_TRACE(path);
    expect_every_use_refused(t, path);
  }
  // Links that lead round in a circle lead nowhere.
  fs::create_symlink("loop2.txt", t.host("d/loop1.txt"));
  fs::create_symlink("loop1.txt", t.host("d/loop2.txt"));
  EXPECT_EQ(read_of(t, "d\\loop1.txt"), 5);
  EXPECT_EQ(append_of(t, "d\\loop1.txt"), 5);
  EXPECT_EQ(create_of(t, "d\\loop2.txt"), 5);
  EXPECT_EQ(create_of(t, "gone\\new.txt"), 5);
  EXPECT_EQ(create_new_of(t, "gone\\new.txt"), 5);
  EXPECT_EQ(stop_code([&] { files::make_dir(t.tree(), "gone\\sub"); }), 5);
  EXPECT_EQ(read_of(t, "d\\up\\secret.txt"), 5);
  EXPECT_EQ(create_of(t, "d\\up\\secret.txt"), 5);
  EXPECT_EQ(p.secret(), "secret");
  EXPECT_TRUE(fs::is_empty(t.outside() / "elsewhere"));
}

TEST_P(Confinement, LinksThatStayInsideWork) {
  Planted p(host());
  TempTree& t = p.t;
  t.dir("e");
  fs::create_symlink("../d/f.txt", t.host("e/link.txt"));  // a file elsewhere in the tree
  fs::create_symlink("d", t.host("ld"));                   // a directory
  fs::create_symlink("../e/../ld/f.txt", t.host("d/round.txt"));
  EXPECT_EQ(read_of(t, "e\\link.txt"), 0);
  EXPECT_EQ(append_of(t, "e\\link.txt"), 0);
  EXPECT_EQ(append_of(t, "ld\\f.txt"), 0);
  EXPECT_EQ(append_of(t, "d\\round.txt"), 0);
  // The writes reached the file the links lead to, and the links are still links.
  EXPECT_EQ(t.raw("d/f.txt"), "inside+++");
  EXPECT_TRUE(fs::is_symlink(t.host("e/link.txt")));
  EXPECT_TRUE(fs::is_symlink(t.host("d/round.txt")));
  EXPECT_EQ(create_of(t, "ld\\g.txt"), 0);
  EXPECT_EQ(t.raw("d/g.txt"), "new");
  files::make_dir(t.tree(), "ld\\sub");
  EXPECT_TRUE(fs::is_directory(t.host("d/sub")));
  EXPECT_EQ(p.secret(), "secret");
}

// A directory held open while its files are read by name: the same refusals, the same links
// inside followed, also for what takes a listed file's place after the listing.
TEST_P(Confinement, AListedDirectoryReadsOnlyRegularFilesInside) {
  Planted p(host());
  TempTree& t = p.t;
  t.file("e/g.txt", "g");
  t.file("d/later.txt", "was a file");
  fs::create_symlink("../e/g.txt", t.host("d/in.txt"));
  fs::create_symlink("../../secret.txt", t.host("d/out.txt"));
  fs::create_symlink(p.t.outside() / "secret.txt", t.host("d/abs.txt"));
  fs::create_symlink("/dev/zero", t.host("d/zero.txt"));
  ASSERT_EQ(::mkfifo(t.host("d/fifo.txt").c_str(), 0666), 0);
  const files::ListedDirectory d(t.tree(), "d");
  fs::remove(t.host("d/later.txt"));
  ASSERT_EQ(::mkfifo(t.host("d/later.txt").c_str(), 0666), 0);
  std::string bytes;
  const auto read = [&](const char* name) {
    return stop_code([&] { d.read_file_start(name, 100, bytes); });
  };
  EXPECT_EQ(read("f.txt"), 0);
  EXPECT_EQ(bytes, "inside");
  EXPECT_EQ(read("in.txt"), 0);
  EXPECT_EQ(bytes, "g");
  for (const char* name : {"out.txt", "abs.txt", "zero.txt", "fifo.txt", "later.txt"})
    EXPECT_EQ(read(name), 5) << name;
  EXPECT_EQ(p.secret(), "secret");
}

INSTANTIATE_TEST_SUITE_P(Files, Confinement, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "walk" : "openat2"; });

}  // namespace
}  // namespace classbook::testing
