// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Without gettext: the texts as written.
#include "platform/i18n/i18n.hpp"

namespace classbook::i18n {

void use_the_users_language() {}

std::string_view translate(std::string_view text) {
  return text;
}

std::string_view translate_plural(std::string_view one, std::string_view many, unsigned long n) {
  return n == 1 ? one : many;
}

std::string_view language_in_use() {
  return {};
}

}  // namespace classbook::i18n
