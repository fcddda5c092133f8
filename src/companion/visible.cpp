// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Text for a terminal: nothing the data holds may reach it as a control character, which
// would let a name or a grade line retitle, recolour or scramble the user's terminal.
#include "platform/cp866/cp866.hpp"
#include "companion/core.hpp"

namespace classbook::companion {

std::string visible(std::string_view text, bool keep_line_ends) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x20 && b < 0x7F) {
      out += text[i++];
      continue;
    }
    if (keep_line_ends &&
        (b == '\n' || (b == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))) {
      out += text[i++];
      continue;
    }
    if (b < 0x80) {
      // C0 controls and DEL as the glyphs the register's screen shows for them.
      cp866::append_utf8(out, cp866::to_unicode_table[b]);
      ++i;
      continue;
    }
    const cp866::Decoded d = cp866::decode_utf8(text.substr(i));
    if (d.length == 0 || (d.code_point >= 0x80 && d.code_point < 0xA0)) {
      out += '?';  // no UTF-8, or a C1 control (CSI and the like)
      i += d.length == 0 ? 1 : d.length;
      continue;
    }
    out.append(text.substr(i, d.length));
    i += d.length;
  }
  return out;
}

}  // namespace classbook::companion
