// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The catalogue through GNU gettext.
#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/i18n/i18n.hpp"

namespace classbook::i18n {

namespace {

constexpr const char* kDomain = "classbook";

// The catalogues of the installation the program runs from (BIN/../share/locale), so that a
// package installed under another prefix than the build's finds its own; empty when there is
// none.
std::string installed_beside() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const std::filesystem::path dir = program.parent_path().parent_path() / "share" / "locale";
  const std::filesystem::path ours = dir / "ru" / "LC_MESSAGES" / "classbook.mo";
  return std::filesystem::exists(ours, ec) ? dir.string() : std::string();
}

}  // namespace

void use_the_users_language() {
  static const bool taken = [] {
    std::setlocale(LC_MESSAGES, "");
    const char* dir = std::getenv("CLASSBOOK_LOCALEDIR");
    const std::string beside = installed_beside();
    bindtextdomain(kDomain, dir && *dir       ? dir
                            : !beside.empty() ? beside.c_str()
                                              : CLASSBOOK_LOCALEDIR);
    // The texts stay UTF-8 inside the program; the terminal's set is applied on the way out.
    bind_textdomain_codeset(kDomain, "UTF-8");
    // The C library's own messages (strerror) too, whatever character set the locale has.
    bind_textdomain_codeset("libc", "UTF-8");
    return true;
  }();
  (void)taken;
}

std::string_view translate(std::string_view text) {
  if (text.empty()) return text;  // "" would give the catalogue's header
  use_the_users_language();
  const std::string key(text);
  const char* found = dgettext(kDomain, key.c_str());
  if (found == key.c_str()) return text;
  return found;
}

std::string_view translate_plural(std::string_view one, std::string_view many, unsigned long n) {
  use_the_users_language();
  const std::string singular(one), plural(many);
  const char* found = dngettext(kDomain, singular.c_str(), plural.c_str(), n);
  if (found == singular.c_str()) return one;
  if (found == plural.c_str()) return many;
  return found;
}

std::string_view language_in_use() {
  use_the_users_language();
  // The catalogue's header, the translation of "", names its language.
  static const std::string language = [] {
    const std::string_view header = dgettext(kDomain, "");
    const std::size_t at = header.find("Language: ");
    if (at == std::string_view::npos) return std::string();
    const std::string_view rest = header.substr(at + 10);
    return std::string(rest.substr(0, rest.find('\n')));
  }();
  return language;
}

}  // namespace classbook::i18n
