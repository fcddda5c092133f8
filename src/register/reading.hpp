// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Inside the register room: the reading rules over an open text file, which the record
// readers apply.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "register/data_tree.hpp"
#include "register/register.hpp"

namespace classbook::reg {

using files::TextFile;

// Joins texts as the register's 255-character texts do: the result keeps its first 255.
void append_capped(std::string& text, std::string_view more);

// Every line of the file, in order, until skip_blanks_at_end reports the end; at least one
// line is read, so an empty file gives one empty entry.
std::vector<std::string> read_all_lines(TextFile& f, Where where = Where::current());

// look_up_class_list for a registration that may add his line: the list opened once, to be
// read and then appended to (`list` is left open so when the look-up finds the students),
// or, where it can't be opened so, looked up as look_up_class_list does it (`list` closed).
LookUp<std::vector<std::string>> look_up_class_list_to_append(DataTree& tree,
                                                              std::string_view class_name,
                                                              TextFile& list,
                                                              Where where = Where::current());

// missing_for_student's checks, as a registration makes them under the class directory's
// lock, telling it how the class list stands: it names him already (Listed), or `list` is
// open for appending his line (Opened: the opening was the check that it can take it), or
// the list could not be read for the checks (Unknown: append_student decides).
enum class ClassListLine { Unknown, Listed, Opened };
// With `sheets`, the checks of the sheets' places are their openings for the registration's
// writes, one a subject in order: each sheet opened with try_create_new (its directory's lock
// held from then to its write), or null where its subject directory is still to be made (or
// the look-up found it elsewise), for ensure_subject_dir and create_sheet to make.
using SheetOpenings = std::vector<std::unique_ptr<TextFile>>;
std::optional<Missing> check_registration(DataTree& tree, std::string_view class_name,
                                          std::string_view student,
                                          const std::vector<std::string>& subjects, TextFile& list,
                                          ClassListLine& line, Where where = Where::current(),
                                          SheetOpenings* sheets = nullptr);

}  // namespace classbook::reg
