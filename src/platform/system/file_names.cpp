// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// File names between UTF-8 and the host's own form, by the standard library's char8_t
// conversions, which are UTF-8 on every host.
#include "platform/system/system.hpp"

namespace classbook::system {

std::filesystem::path file_path(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8_name(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

}  // namespace classbook::system
