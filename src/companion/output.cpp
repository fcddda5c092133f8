// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Writing a command's output: to a file or standard output, by the terminal rule on a
// terminal.
#include "companion/output.hpp"

#include <cerrno>
#include <cstring>

#include "platform/system/system.hpp"
#include "companion/core.hpp"

namespace classbook::companion {

bool is_terminal(std::FILE* stream) {
  return system::is_terminal(stream);
}

void write_text(std::FILE* stream, std::string_view text, bool terminal) {
  if (terminal) {
    const std::string shown = visible(text, /*keep_line_ends=*/true);
    std::fwrite(shown.data(), 1, shown.size(), stream);
  } else {
    std::fwrite(text.data(), 1, text.size(), stream);
  }
}

Output::Output(const Context& ctx, const Arguments& args, Format format)
    : stream_(format == Format::Text ? ctx.out : ctx.bytes_out), terminal_(ctx.out_is_terminal) {
  if (const auto file = args.value("--output")) {
    file_ = *file;
    stream_ = system::open_file(file_, "wb");
    if (!stream_)
      throw Refusal{say(_("could not write '%s': %s"), {visible(file_), std::strerror(errno)})};
    terminal_ = is_terminal(stream_);
  }
}

Output::~Output() {
  if (!file_.empty() && stream_) std::fclose(stream_);
}

void Output::write(std::string_view text) {
  if (terminal_) {
    const std::string shown = visible(text, /*keep_line_ends=*/true);
    std::fwrite(shown.data(), 1, shown.size(), stream_);
  } else {
    std::fwrite(text.data(), 1, text.size(), stream_);
  }
}

void Output::finish() {
  if (file_.empty()) return;  // standard output is flushed and checked on the way out
  const bool failed = std::ferror(stream_) != 0;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (failed || !closed)
    throw Refusal{say(_("could not write '%s': %s"), {visible(file_), std::strerror(errno)})};
}

void emit(const Context& ctx, const Arguments& args, const std::string& text, Format format) {
  Output out(ctx, args, format);
  out.write(text);
  out.finish();
}

}  // namespace classbook::companion
