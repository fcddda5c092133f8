// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Inside the files room: DOS names, and finding a tree path on the host by them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.hpp"

namespace classbook::files {

namespace host {
struct Target;
}  // namespace host

// dos_name() of one component is the door's own (files.hpp).

// Whether two DOS names name the same file (letter case ignored, Latin and Cyrillic).
bool same_dos_name(std::string_view a, std::string_view b);
// Whether a host entry's name (UTF-8), given its DOS name, is the DOS name `wanted`: what
// the look-up asks of every entry of a directory it reads, answered without a copy of it.
bool host_name_is(std::string_view utf8_name, std::string_view wanted);

// A path as typed, cut to its DOS names: each component's DOS name and its UTF-8, and the
// host path that spells every component exactly so (which the look-up tries first). Every
// save spells its path, so the components are kept in two strings rather than a string each.
struct Spelled {
  int error = 0;      // 3 when a component names nothing
  std::string exact;  // the UTF-8 of every DOS name, "/" between them
  std::string dos;    // the DOS names (code page 866), "\\" between them

  std::size_t count() const { return exact.empty() ? 0 : count_of(exact, '/'); }
  // The DOS name of component i, and its UTF-8 as `exact` spells it.
  std::string_view name(std::size_t i) const { return component(dos, '\\', i); }
  std::string_view utf8(std::size_t i) const { return component(exact, '/', i); }
  std::string_view last_name() const { return std::string_view(dos).substr(dos.rfind('\\') + 1); }
  std::string_view last_utf8() const {
    return std::string_view(exact).substr(exact.rfind('/') + 1);
  }

 private:
  static std::size_t count_of(std::string_view s, char separator);
  static std::string_view component(std::string_view s, char separator, std::size_t i);
};
Spelled spell(std::string_view path, std::size_t max_length = kLongestFilePath);

// How a path is to be found on the host.
enum class Lookup { Existing, ForCreation };

// The host path (relative to the tree's root, "/" between components) that a code page 866
// path names inside the tree, following the DOS-name rules. With Lookup::ForCreation the
// last component need not exist and, when it does not, gets the UTF-8 of its DOS name.
// Fails with the error number (2 or 3, or the host's) otherwise.
struct Resolved {
  std::optional<std::string> path;
  int error = 0;
  bool found = false;      // the last component names an existing entry
  bool directory = false;  // ... and that is a directory (links followed)
};
Resolved resolve(const DataTree& tree, std::string_view path, Lookup lookup,
                 std::size_t max_length = kLongestFilePath);
// What the caller has just seen on the host, so that it is not looked at again: nothing yet,
// nothing at spelled.exact, or nothing there but the directory it would be in. With
// OnlyLastMissing, `located` may give that directory as the caller holds it (spelled.exact
// located, no link followed), to be read from there.
// ParentMissing: nothing at the directory spelled.exact would be in, spelled so.
enum class Seen { Nothing, ExactMissing, OnlyLastMissing, ParentMissing };
Resolved resolve(const DataTree& tree, const Spelled& spelled, Lookup lookup,
                 Seen seen = Seen::Nothing, const host::Target* located = nullptr);

}  // namespace classbook::files
