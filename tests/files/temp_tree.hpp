// A temporary data tree for the file tests: host paths and contents are given as UTF-8
// and raw bytes, and the tree is removed afterwards.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp866/cp866.hpp"
#include "platform/files/files.hpp"

namespace classbook::testing {

// The code page 866 form of a UTF-8 text.
inline std::string cp(std::string_view utf8) {
  return cp866::from_utf8(utf8).value();
}

class TempTree {
 public:
  TempTree() : root_(make_root()), tree_(root_) {}
  ~TempTree() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  files::DataTree& tree() { return tree_; }
  std::filesystem::path host(std::string_view utf8) const { return root_ / utf8; }

  void dir(std::string_view utf8) { std::filesystem::create_directories(host(utf8)); }
  void file(std::string_view utf8, std::string_view bytes) {
    std::ofstream(host(utf8), std::ios::binary) << bytes;
  }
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
  // Every entry under the root as sorted UTF-8 paths.
  std::vector<std::string> listing() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root_))
      out.push_back(std::filesystem::relative(e.path(), root_).string());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  static std::filesystem::path make_root() {
    char name[] = "/tmp/classbook-files-XXXXXX";
    return ::mkdtemp(name);
  }

  std::filesystem::path root_;
  files::DataTree tree_;
};

}  // namespace classbook::testing
