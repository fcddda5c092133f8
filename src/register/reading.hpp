// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Inside the register room: the reading rules over an open text file, which the record
// readers apply.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "register/register.hpp"

namespace classbook::reg {

using files::TextFile;

// Joins texts as the register's 255-character texts do: the result keeps its first 255.
void append_capped(std::string& text, std::string_view more);

// Every line of the file, in order, until skip_blanks_at_end reports the end; at least one
// line is read, so an empty file gives one empty entry.
std::vector<std::string> read_all_lines(TextFile& f, Where where = Where::current());

}  // namespace classbook::reg
