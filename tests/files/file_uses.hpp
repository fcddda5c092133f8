// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The ways the files tests use one file of a tree, each one whole opening.
#pragma once

#include <string_view>

#include "file_tree.hpp"
#include "platform/files/files.hpp"
#include "stop_code.hpp"

namespace classbook::testing {

// Each use as the run-time stop's number (0: it worked): reading a line, appending "+",
// creating or truncating with "new", creating anew with "new".
inline int read_of(TempTree& t, std::string_view path) {
  return stop_code([&] {
    files::TextFile f(t.tree());
    f.open_for_reading(path);
    f.read_line();
  });
}
inline int append_of(TempTree& t, std::string_view path) {
  return stop_code([&] {
    files::TextFile f(t.tree());
    f.open_for_append(path);
    f.write_text("+");
    f.close_file();
  });
}
inline int create_of(TempTree& t, std::string_view path) {
  return stop_code([&] {
    files::TextFile f(t.tree());
    f.create_or_truncate(path);
    f.write_text("new");
    f.close_file();
  });
}
inline int create_new_of(TempTree& t, std::string_view path) {
  return stop_code([&] {
    files::TextFile f(t.tree());
    f.create_new(path);
    f.write_text("new");
    f.close_file();
  });
}

// The bare openings, which stop as the program would: for stop_code and the error tables.
inline void open_to_append(TempTree& t, std::string_view path) {
  files::TextFile(t.tree()).open_for_append(path);
}
inline void open_to_read(TempTree& t, std::string_view path) {
  files::TextFile(t.tree()).open_for_reading(path);
}
inline void create_empty(TempTree& t, std::string_view path) {
  files::TextFile f(t.tree());
  f.create_or_truncate(path);
  f.close_file();
}

}  // namespace classbook::testing
