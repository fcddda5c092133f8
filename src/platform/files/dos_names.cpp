// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// DOS names on the host's file system: each path component is matched as an 8.3 name with
// letter case ignored against the host's UTF-8 names, and no path leaves the data tree.
//
// The look-up first tries the path spelled exactly as its DOS names (one look, however
// deep and however big the directories); only when that fails does it go component by
// component, reading a directory where the exact spelling is missing.
#include <algorithm>
#include <array>
#include <vector>

#include "platform/cp866/cp866.hpp"
#include "platform/files/dos_names.hpp"
#include "platform/files/host.hpp"
#include "platform/files/locks.hpp"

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

// The DOS name of a component (code page 866) into `out`, which holds the longest (12
// characters): its length, or 0 when the component names nothing.
constexpr std::size_t kLongestDosName = 12;
std::size_t dos_name_into(std::string_view component, char* out) {
  component = drop_trailing_blanks(component);
  for (char ch : component)
    if (!allowed_in_name(ch)) return 0;
  const std::size_t dot = component.find('.');
  std::string_view base = component.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? "" : component.substr(dot + 1);
  // DOS pads the 8 and 3 characters with blanks, so blanks at their ends are no part of it.
  base = drop_trailing_blanks(base.substr(0, 8));
  ext = drop_trailing_blanks(ext.substr(0, 3));
  if (base.empty()) return 0;  // "", ".", "..", ".txt"
  char* at = std::copy(base.begin(), base.end(), out);
  if (!ext.empty()) {
    *at++ = '.';
    at = std::copy(ext.begin(), ext.end(), at);
  }
  return static_cast<std::size_t>(at - out);
}

// The entry of host directory `dir` whose DOS name equals `wanted` (already a DOS name):
// the first in byte order, the exact spelling having been tried already. Empty when none.
// A directory whose lock the tree holds is listed once while it is held (locks.hpp).
std::string find_entry(const DataTree& tree, host::Native root, const std::string& dir,
                       const host::Target* located, std::string_view wanted, int& error) {
  DataTree::Opened::Hold* held = located ? nullptr : held_directory(tree, dir);
  std::vector<host::Entry> entries;
  const std::vector<host::Entry>* names = &entries;
  if (held && held->listed) {
    names = &held->names;
    error = 0;
  } else {
    error = located ? tree.host().list_target_directory(root, *located, entries)
                    : tree.host().list_directory(root, dir, false, entries);
    if (error == kFileNotFound) error = kPathNotFound;
    if (error != 0) return {};
    if (held) {
      held->names = std::move(entries);
      held->listed = true;
      names = &held->names;
    }
  }
  const host::Entry* best = nullptr;
  for (const host::Entry& e : *names) {
    if (best && e.name >= best->name) continue;
    if (host_name_is(e.name, wanted)) best = &e;
  }
  return best ? best->name : std::string();
}

}  // namespace

std::optional<std::string> dos_name(std::string_view component) {
  char name[kLongestDosName];
  const std::size_t length = dos_name_into(component, name);
  if (length == 0) return std::nullopt;
  return std::string(name, length);
}

bool same_dos_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (cp866::to_upper(static_cast<std::uint8_t>(a[i])) !=
        cp866::to_upper(static_cast<std::uint8_t>(b[i])))
      return false;
  return true;
}

bool host_name_is(std::string_view utf8_name, std::string_view wanted) {
  // A DOS name begins with its name's first character: most entries of a directory are told
  // apart by that alone.
  if (wanted.empty() || utf8_name.empty()) return false;
  const auto first = cp866::decode_utf8(utf8_name);
  const auto first_byte = first.length ? cp866::from_unicode(first.code_point) : std::nullopt;
  if (!first_byte ||
      cp866::to_upper(*first_byte) != cp866::to_upper(static_cast<std::uint8_t>(wanted.front())))
    return false;
  // The name read as code page 866, in place: a host name longer than any DOS name's
  // source is still read whole, as its characters past the cut may be ones DOS refuses.
  char cp866_name[1024];
  std::size_t length = 0;
  while (!utf8_name.empty()) {
    if (length == sizeof cp866_name) {
      // Longer than any host allows a name to be; read the slow way.
      const auto whole = cp866::from_utf8(utf8_name);
      const auto dos = whole ? dos_name(*whole) : std::nullopt;
      return dos && same_dos_name(*dos, wanted);
    }
    const auto b0 = static_cast<unsigned char>(utf8_name[0]);
    if (b0 < 0x80) {
      cp866_name[length++] = static_cast<char>(b0);
      utf8_name.remove_prefix(1);
      continue;
    }
    const auto d = cp866::decode_utf8(utf8_name);
    if (d.length == 0) return false;  // not a name this register could have typed
    const auto b = cp866::from_unicode(d.code_point);
    if (!b) return false;
    cp866_name[length++] = static_cast<char>(*b);
    utf8_name.remove_prefix(d.length);
  }
  char dos[kLongestDosName];
  const std::size_t dos_length = dos_name_into(std::string_view(cp866_name, length), dos);
  return dos_length != 0 && same_dos_name(std::string_view(dos, dos_length), wanted);
}

std::size_t Spelled::count_of(std::string_view s, char separator) {
  return static_cast<std::size_t>(std::count(s.begin(), s.end(), separator)) + 1;
}

std::string_view Spelled::component(std::string_view s, char separator, std::size_t i) {
  std::size_t start = 0;
  for (; i > 0; --i) start = s.find(separator, start) + 1;
  return s.substr(start, s.find(separator, start) - start);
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
  // Written in place: a DOS name is never longer than its component, and no character of the
  // code page takes more than 3 bytes of UTF-8, so both fit at once and are cut to size after.
  Spelled out;
  out.dos.resize(path.size());
  out.exact.resize(3 * path.size());
  char* dos_at = out.dos.data();
  char* exact_at = out.exact.data();
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '\\' && path[i] != '/') continue;
    char dos[kLongestDosName];
    const std::size_t length = dos_name_into(path.substr(start, i - start), dos);
    if (length == 0) return {kPathNotFound, {}, {}};
    if (start != 0) {
      *dos_at++ = '\\';
      *exact_at++ = '/';
    }
    for (std::size_t k = 0; k < length; ++k) {
      *dos_at++ = dos[k];
      const cp866::Utf8Bytes& u = cp866::utf8_table[static_cast<unsigned char>(dos[k])];
      exact_at[0] = u.bytes[0];
      exact_at[1] = u.bytes[1];
      exact_at[2] = u.bytes[2];
      exact_at += u.length;
    }
    start = i + 1;
  }
  out.dos.resize(static_cast<std::size_t>(dos_at - out.dos.data()));
  out.exact.resize(static_cast<std::size_t>(exact_at - out.exact.data()));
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
  const std::size_t count = spelled.count();
  std::size_t first = 0;
  std::string host;
  if (count > 1) {
    const std::size_t cut = spelled.exact.size() - spelled.last_utf8().size() - 1;
    if (seen == Seen::OnlyLastMissing ||
        (seen != Seen::ParentMissing &&
         tree.host().kind_of(root, spelled.exact.substr(0, cut)) == host::Kind::Directory)) {
      host = spelled.exact.substr(0, cut);
      first = count - 1;
    }
  }
  bool exact_so_far = true;  // `host` spells every component so far exactly
  for (std::size_t i = first; i < count; ++i) {
    const bool last = i + 1 == count;
    std::string exact = joined(host, std::string(spelled.utf8(i)));
    // Spelled exactly all through, the path was looked at first and is missing.
    // So is the directory it would be in, when the caller found that missing.
    const bool seen_missing =
        exact_so_far && (last || (seen == Seen::ParentMissing && i + 2 == count));
    host::Kind kind = seen_missing ? host::Kind::Missing : tree.host().kind_of(root, exact);
    if (kind == host::Kind::Missing) {
      int error = 0;
      const bool held = last && seen == Seen::OnlyLastMissing && located;
      const std::string found =
          find_entry(tree, root, host, held ? located : nullptr, spelled.name(i), error);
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
