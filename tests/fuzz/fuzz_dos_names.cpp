// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The DOS-name mapping over any code page 866 path. In a prepared tree inside a temporary
// directory, a path either resolves to a place inside the tree or fails with 2 or 3; it
// never names the directory around the tree or anything in it. dos_name gives names of 8.3
// characters without forbidden ones, and is its own fixed point.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/cp866/cp866.hpp"
#include "platform/files/dos_names.hpp"
#include "platform/files/files.hpp"

using namespace classbook;
namespace fs = std::filesystem;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

struct Tree {
  fs::path outer;  // holds the tree and a file beside it
  fs::path root;
};

// A tree like a register's, made once for the whole run and removed at exit.
const Tree& tree() {
  static const Tree t = [] {
    char name[] = "/tmp/classbook-fuzz-XXXXXX";
    check(::mkdtemp(name) != nullptr);
    Tree made{name, fs::path(name) / "tree"};
    const auto u8 = [](const char* s) { return fs::path(reinterpret_cast<const char8_t*>(s)); };
    fs::create_directories(made.root / u8("Учителя") / u8("математ"));
    fs::create_directories(made.root / u8("5А") / u8("физика"));
    fs::create_directories(made.root / "a.b");
    std::ofstream(made.root / u8("5А") / u8("ученик.txt")) << "x";
    std::ofstream(made.root / u8("5А") / u8("физика") / u8("Иванов.txt")) << "x";
    std::ofstream(made.root / u8("Учителя") / u8("математ") / u8("учитель.txt")) << "x";
    std::ofstream(made.outer / "secret.txt") << "x";
    fs::create_directories(made.outer / "tree2");
    std::atexit([] { fs::remove_all(tree().outer); });
    return made;
  }();
  return t;
}

// True when `p` is `root` or lies below it, spelled without "." or "..".
bool under(const fs::path& p, const fs::path& root) {
  auto r = root.begin();
  auto q = p.begin();
  for (; r != root.end(); ++r, ++q)
    if (q == p.end() || *q != *r) return false;
  for (; q != p.end(); ++q)
    if (*q == "." || *q == ".." || q->empty()) return false;
  return true;
}

constexpr std::string_view kForbidden = "\"*+,:;<=>?[]|\\/";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto lookup = data[0] & 1 ? files::Lookup::ForCreation : files::Lookup::Existing;
  const std::size_t max_length = data[0] & 2 ? 127 : 79;
  const std::string path(reinterpret_cast<const char*>(data) + 1, size - 1);

  const Tree& t = tree();
  const files::DataTree dt(t.root);
  const files::Resolved r = files::resolve(dt, path, lookup, max_length);
  if (r.path) {
    check(r.error == 0);
    check(!r.path->empty() && r.path->front() != '/');  // relative to the root, never the root
    const fs::path host = t.root / fs::path(std::u8string(r.path->begin(), r.path->end()));
    check(under(host, t.root));
    check(host != t.root);
    if (r.found) check(fs::exists(fs::symlink_status(host)));
    if (!r.found) check(lookup == files::Lookup::ForCreation);
  } else {
    check(r.error == runtime::kFileNotFound || r.error == runtime::kPathNotFound);
    if (lookup == files::Lookup::ForCreation) check(r.error == runtime::kPathNotFound);
  }

  // Each component's DOS name.
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '\\' && path[i] != '/') continue;
    const std::string_view component(path.data() + start, i - start);
    start = i + 1;
    const auto dos = files::dos_name(component);
    if (!dos) continue;
    check(!dos->empty() && dos->size() <= 12);
    check(dos->front() != '.' && dos->back() != ' ');
    const std::size_t dot = dos->find('.');
    check(dot == std::string::npos ? dos->size() <= 8 : dot <= 8 && dos->size() - dot - 1 <= 3);
    for (char c : *dos)
      check(static_cast<unsigned char>(c) >= 32 && kForbidden.find(c) == std::string_view::npos);
    check(files::dos_name(*dos) == dos);
    check(files::same_dos_name(*dos, *dos));
  }
  return 0;
}
