// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The message catalogue reader over any bytes: read as a catalogue, it is refused or every
// look-up stays inside what was read; read as a plural rule, it is refused or evaluates for
// any number without running away. The sanitizers see every byte read outside its place.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/i18n/catalogue.hpp"

using classbook::i18n::detail::Catalogue;
using classbook::i18n::detail::PluralRule;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

constexpr std::uint64_t kNumbers[] = {0, 1, 2, 5, 11, 21, 22, 111, 0xffffffffffffffffULL};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (const auto catalogue = Catalogue::read(bytes)) {
    check(!catalogue->find(""));
    for (const std::string_view text : {"Usage: ", "%s file", "x"}) {
      if (const auto found = catalogue->find(text)) check(!found->empty());
      for (const std::uint64_t n : kNumbers)
        if (const auto form = catalogue->find_plural(text, n))
          check(!form->empty() && form->find('\0') == std::string_view::npos);
    }
  }
  if (const auto rule = PluralRule::parse(bytes))
    for (const std::uint64_t n : kNumbers) (void)rule->form(n);
  return 0;
}
