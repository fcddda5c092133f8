// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The programs' lines on their standard streams on Windows: UTF-8 as they are, for a console
// set to the UTF-8 code page and for files; arguments come as UTF-8 from the program's entry.
#include "platform/console/console.hpp"

namespace classbook::console {

std::string in_locale_charset(std::string_view utf8_text) {
  return std::string(utf8_text);
}

std::optional<std::string> utf8_from_locale(std::string_view text) {
  return std::string(text);
}

LocaleStream::LocaleStream(std::FILE* to) : to_(to), stream_(to) {}

LocaleStream::~LocaleStream() {
  std::fflush(stream_);
}

}  // namespace classbook::console
