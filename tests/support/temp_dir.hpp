// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// A temporary directory for tests, holding a data tree: host paths are UTF-8 with "/" and contents
// raw bytes. The tree, and everything tests made read-only in it, is removed afterwards. It holds a
// handle on the tree of the room a test speaks to: the register's (temp_tree.hpp) or, for the file
// room's own tests, the file room's (tests/files/file_tree.hpp).
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp866/cp866.hpp"
namespace classbook::files::host {
class Host;
}  // namespace classbook::files::host

namespace classbook::testing {

// The code page 866 form of a UTF-8 text.
inline std::string cp(std::string_view utf8) {
  return cp866::from_utf8(utf8).value();
}

// How a handle of the kind is made on another file host (a test's): given beside each kind.
template <class Tree>
struct TreeOnHost;

template <class Tree>
class BasicTempTree {
 public:
  BasicTempTree() : root_(make_root()), tree_(root_) {}
  // The data tree as a subdirectory "tree" of the temporary directory, so that a test can
  // watch the directory around it (outside()) for anything that leaves the tree.
  struct Nested {};
  explicit BasicTempTree(Nested) : outside_(make_root()), root_(outside_ / "tree"), tree_(root_) {
    std::filesystem::create_directory(root_);
  }
  ~BasicTempTree() {
    std::error_code ignored;
    const std::filesystem::path& top = outside_.empty() ? root_ : outside_;
    // Tests may leave read-only entries behind; make them removable first.
    for (auto it = std::filesystem::recursive_directory_iterator(top, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(top, ignored);
  }
  BasicTempTree(const BasicTempTree&) = delete;
  BasicTempTree& operator=(const BasicTempTree&) = delete;

  Tree& tree() { return tree_; }
  // The tree's files on another file host from now on (the platform's own until then).
  void use_host(files::host::Host& host) {
    host_ = &host;
    tree_ = fresh_tree();
  }
  // Another handle on the tree, on the same file host, that opens the tree afresh.
  Tree fresh_tree() const { return host_ ? TreeOnHost<Tree>::make(root_, *host_) : Tree(root_); }
  const std::filesystem::path& root() const { return root_; }
  // The directory around a Nested tree (empty otherwise).
  const std::filesystem::path& outside() const { return outside_; }
  std::filesystem::path host(std::string_view utf8) const {
    return root_ / std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
  }

  void dir(std::string_view utf8) { std::filesystem::create_directories(host(utf8)); }
  void file(std::string_view utf8, std::string_view bytes) {
    const auto path = host(utf8);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  // Whether the entry is there; a symbolic link counts as itself, wherever it leads.
  bool exists(std::string_view utf8) const {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(host(utf8), ignored));
  }
  std::string raw(std::string_view utf8) const {
    std::ifstream in(host(utf8), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // Every entry under the root as sorted UTF-8 paths ("5А", "5А/ученик.txt", ...), but the
  // writers' lock files, which hold no data (a temporary file left behind does show).
  std::vector<std::string> listing() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root_)) {
      if (e.path().filename() == ".classbook.lock") continue;
      const auto rel = std::filesystem::relative(e.path(), root_).generic_u8string();
      out.emplace_back(rel.begin(), rel.end());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  static std::filesystem::path make_root() {
    // A fresh name, made (not just looked for) so that test programs running side by side
    // never share one; on Windows the temporary directory is one for all of them.
    static std::mt19937_64 random(std::random_device{}());
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = "classbook-" + std::to_string(random() % 1000000000);
      const auto path = std::filesystem::temp_directory_path() / name;
      if (std::filesystem::create_directory(path)) return path;
    }
    throw std::runtime_error("no fresh temporary directory");
  }

  std::filesystem::path outside_;
  std::filesystem::path root_;
  files::host::Host* host_ = nullptr;
  Tree tree_;
};

}  // namespace classbook::testing
