// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Where a command's output goes, piece by piece: the file --output names, or standard output.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "companion/cli.hpp"
#include "companion/core.hpp"

namespace classbook::companion {

// Whether text written to the stream reaches a terminal, where nothing the data holds may
// go out as a control character (see visible()).
bool is_terminal(std::FILE* stream);
// Text written to the stream, by the terminal rule when it goes to a terminal.
void write_text(std::FILE* stream, std::string_view utf8_text, bool terminal);

// A command's output as it is made, so that a large one is never held whole: to --output
// FILE, else to standard output. A file is made afresh; a failed write is a refusal.
class Output {
 public:
  // Text goes to people in the terminal's set; CSV, HTML and JSON keep their UTF-8 bytes.
  Output(const Context& ctx, const Arguments& args, Format format = Format::Text);
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void write(std::string_view utf8_text);
  // Everything written out; a refusal when some of it could not be.
  void finish();

 private:
  std::FILE* stream_;
  std::string file_;  // empty: standard output
  bool terminal_ = false;
};

}  // namespace classbook::companion
