// DOS names on a Linux file system: each path component is matched as an 8.3 name with
// letter case ignored against the host's UTF-8 names, and no path leaves the data tree.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/cp866/cp866.hpp"
#include "platform/files/dos_names.hpp"
#include "platform/files/host.hpp"

namespace classbook::files {
namespace {

// Characters DOS does not allow in a name (besides control characters and the separators).
constexpr std::string_view kForbidden = "\"*+,:;<=>?[]|";

bool allowed_in_name(char ch) {
  const auto b = static_cast<unsigned char>(ch);
  return b >= 32 && kForbidden.find(ch) == std::string_view::npos;
}

std::string_view drop_trailing_blanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The components of a path, split at "\" and "/", after the NUL and length cuts.
std::vector<std::string_view> split_path(std::string_view path, std::size_t max_length) {
  path = path.substr(0, path.find('\0'));
  path = path.substr(0, max_length);
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\' || path[i] == '/') {
      parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

struct Entry {
  bool exists = false;
  bool is_directory = false;
};

Entry stat_entry(const std::filesystem::path& p) {
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) return {};
  return {true, S_ISDIR(st.st_mode)};
}

// The host entry of `dir` whose DOS name equals `wanted` (already a DOS name): the one
// spelled exactly so when there is one, else the first in byte order. Empty when none;
// `error` is set when the directory can't be read.
std::string find_entry(const std::filesystem::path& dir, const std::string& wanted,
                       const std::string& wanted_utf8, int& error) {
  // The common case costs one stat, however big the directory.
  if (stat_entry(dir / wanted_utf8).exists) return wanted_utf8;
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
  if (!d) {
    error = errno == EMFILE || errno == ENFILE ? kTooManyOpenFiles
            : errno == EACCES                  ? kAccessDenied
                                               : kPathNotFound;
    return {};
  }
  std::string best;
  while (const dirent* e = ::readdir(d.get())) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    if (!best.empty() && name >= best) continue;
    const auto as_cp866 = cp866::from_utf8(name);
    if (!as_cp866) continue;  // not a name this register could have typed
    const auto dos = dos_name(*as_cp866);
    if (dos && same_dos_name(*dos, wanted)) best = name;
  }
  return best;
}

}  // namespace

std::optional<std::string> dos_name(std::string_view component) {
  component = drop_trailing_blanks(component);
  for (char ch : component)
    if (!allowed_in_name(ch) || ch == '\\' || ch == '/') return std::nullopt;
  const std::size_t dot = component.find('.');
  std::string_view base = component.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? "" : component.substr(dot + 1);
  // DOS pads the 8 and 3 characters with blanks, so blanks at their ends are no part of it.
  base = drop_trailing_blanks(base.substr(0, 8));
  ext = drop_trailing_blanks(ext.substr(0, 3));
  if (base.empty()) return std::nullopt;  // "", ".", "..", ".txt"
  std::string name(base);
  if (!ext.empty()) name.append(".").append(ext);
  return name;
}

bool same_dos_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (cp866::to_upper(static_cast<std::uint8_t>(a[i])) !=
        cp866::to_upper(static_cast<std::uint8_t>(b[i])))
      return false;
  return true;
}

bool names_a_file(std::string_view component) {
  return dos_name(component).has_value();
}

bool same_file_name(std::string_view a, std::string_view b) {
  const auto dos_a = dos_name(a), dos_b = dos_name(b);
  return dos_a && dos_b && same_dos_name(*dos_a, *dos_b);
}

Resolved resolve(const DataTree& tree, std::string_view path, Lookup lookup,
                 std::size_t max_length) {
  const auto parts = split_path(path, max_length);
  std::vector<std::string> names;
  for (const auto part : parts) {
    auto dos = dos_name(part);
    if (!dos) return {std::nullopt, kPathNotFound};
    names.push_back(std::move(*dos));
  }
  std::filesystem::path host = tree.root();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    const std::string utf8 = cp866::to_utf8(names[i]);
    int error = 0;
    const std::string found = find_entry(host, names[i], utf8, error);
    if (error != 0) return {std::nullopt, error};
    if (found.empty()) {
      if (!last) return {std::nullopt, kPathNotFound};
      if (lookup == Lookup::Existing) return {std::nullopt, kFileNotFound};
      return {host / utf8, 0, false};  // created as typed, cut to its DOS name
    }
    host /= found;
    if (!last && !stat_entry(host).is_directory) return {std::nullopt, kPathNotFound};
  }
  return {host, 0, true};
}

}  // namespace classbook::files
