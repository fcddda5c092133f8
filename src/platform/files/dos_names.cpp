// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// DOS names on the host's file system: each path component is matched as an 8.3 name with
// letter case ignored against the host's UTF-8 names, and no path leaves the data tree.
//
// The look-up first tries the path spelled exactly as its DOS names (one look, however
// deep and however big the directories); only when that fails does it go component by
// component, reading a directory where the exact spelling is missing.
#include <array>
#include <vector>

#include "platform/cp866/cp866.hpp"
#include "platform/files/dos_names.hpp"
#include "platform/files/host.hpp"

namespace classbook::files {
namespace {

// Characters DOS does not allow in a name (besides control characters and the separators).
constexpr std::string_view kForbidden = "\"*+,:;<=>?[]|";

// Which bytes a name may hold, by byte: every component of every path and listed name is
// tried, so this is one look rather than a search of kForbidden.
constexpr std::array<bool, 256> kAllowed = [] {
  std::array<bool, 256> allowed{};
  for (int b = 32; b < 256; ++b) allowed[b] = true;
  for (const char ch : kForbidden) allowed[static_cast<unsigned char>(ch)] = false;
  allowed['\\'] = allowed['/'] = false;
  return allowed;
}();

bool allowed_in_name(char ch) {
  return kAllowed[static_cast<unsigned char>(ch)];
}

std::string_view drop_trailing_blanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string joined(const std::string& dir, const std::string& name) {
  return dir.empty() ? name : dir + "/" + name;
}

// The entry of host directory `dir` whose DOS name equals `wanted` (already a DOS name):
// the first in byte order, the exact spelling having been tried already. Empty when none.
std::string find_entry(const DataTree& tree, host::Native root, const std::string& dir,
                       const host::Target* located, const std::string& wanted, int& error) {
  std::vector<host::Entry> entries;
  error = located ? tree.host().list_target_directory(root, *located, entries)
                  : tree.host().list_directory(root, dir, false, entries);
  if (error == kFileNotFound) error = kPathNotFound;
  if (error != 0) return {};
  std::string best;
  for (const host::Entry& e : entries) {
    if (!best.empty() && e.name >= best) continue;
    const auto as_cp866 = cp866::from_utf8(e.name);
    if (!as_cp866) continue;  // not a name this register could have typed
    const auto dos = dos_name(*as_cp866);
    if (dos && same_dos_name(*dos, wanted)) best = e.name;
  }
  return best;
}

}  // namespace

std::optional<std::string> dos_name(std::string_view component) {
  component = drop_trailing_blanks(component);
  for (char ch : component)
    if (!allowed_in_name(ch)) return std::nullopt;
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

Spelled spell(std::string_view path, std::size_t max_length) {
  path = path.substr(0, path.find('\0'));
  path = path.substr(0, max_length);
  Spelled out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '\\' && path[i] != '/') continue;
    auto dos = dos_name(path.substr(start, i - start));
    if (!dos) return {kPathNotFound, {}, {}, {}};
    out.utf8.push_back(cp866::to_utf8(*dos));
    if (!out.exact.empty()) out.exact += '/';
    out.exact += out.utf8.back();
    out.names.push_back(std::move(*dos));
    start = i + 1;
  }
  return out;
}

Resolved resolve(const DataTree& tree, std::string_view path, Lookup lookup,
                 std::size_t max_length) {
  return resolve(tree, spell(path, max_length), lookup);
}

Resolved resolve(const DataTree& tree, const Spelled& spelled, Lookup lookup, Seen seen,
                 const host::Target* located) {
  if (spelled.error != 0) return {std::nullopt, spelled.error};
  host::Native root;
  if (const int error = open_root(tree, root)) return {std::nullopt, error};
  if (const host::Kind kind =
          seen == Seen::Nothing ? tree.host().kind_of(root, spelled.exact) : host::Kind::Missing;
      kind != host::Kind::Missing)
    return {spelled.exact, 0, true, kind == host::Kind::Directory};

  // Component by component, from the deepest directory spelled exactly: most often the
  // last component alone is spelled otherwise, or missing.
  const std::size_t count = spelled.names.size();
  std::size_t first = 0;
  std::string host;
  if (count > 1) {
    const std::size_t cut = spelled.exact.size() - spelled.utf8.back().size() - 1;
    if (seen == Seen::OnlyLastMissing ||
        tree.host().kind_of(root, spelled.exact.substr(0, cut)) == host::Kind::Directory) {
      host = spelled.exact.substr(0, cut);
      first = count - 1;
    }
  }
  bool exact_so_far = true;  // `host` spells every component so far exactly
  for (std::size_t i = first; i < count; ++i) {
    const bool last = i + 1 == count;
    std::string exact = joined(host, spelled.utf8[i]);
    // Spelled exactly all through, the path was looked at first and is missing.
    host::Kind kind = last && exact_so_far ? host::Kind::Missing : tree.host().kind_of(root, exact);
    if (kind == host::Kind::Missing) {
      int error = 0;
      const bool held = last && seen == Seen::OnlyLastMissing && located;
      const std::string found =
          find_entry(tree, root, host, held ? located : nullptr, spelled.names[i], error);
      if (error != 0) return {std::nullopt, error};
      if (found.empty()) {
        if (!last) return {std::nullopt, kPathNotFound};
        if (lookup == Lookup::Existing) return {std::nullopt, kFileNotFound};
        return {std::move(exact), 0, false};  // created as typed, cut to its DOS name
      }
      exact = joined(host, found);
      exact_so_far = false;
      kind = tree.host().kind_of(root, exact);
    }
    host = std::move(exact);
    if (last) return {std::move(host), 0, true, kind == host::Kind::Directory};
    if (kind != host::Kind::Directory) return {std::nullopt, kPathNotFound};
  }
  return {std::move(host), 0, true};
}

}  // namespace classbook::files
