// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Inside the i18n room: a GNU message catalogue (.mo) read from its bytes, for a host whose C
// library has no gettext. Nothing here touches the host: the host file finds the catalogue,
// reads its bytes and hands them over.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace classbook::i18n::detail {

// The rule a catalogue's Plural-Forms gives ("plural=EXPRESSION;"): which of its forms says
// the number n. The expression is the C subset gettext takes: n, decimal numbers, ( ), !,
// * / %, + -, < <= > >=, == !=, &&, ||, ? :.
class PluralRule {
 public:
  // Nothing when the text is no such expression (or nests deeper than any real rule).
  static std::optional<PluralRule> parse(std::string_view expression);
  // The form's index; nothing when the rule divides by zero.
  std::optional<std::uint64_t> form(std::uint64_t n) const;

 private:
  struct Node {
    enum class Kind : std::uint8_t { Number, N, Not, Binary, Choice } kind;
    char op = 0;  // of a Binary: one of * / % + - < > = ! & | and 'l' (<=), 'g' (>=)
    std::uint64_t value = 0;
    int a = -1, b = -1, c = -1;  // operands, by index in nodes_
  };
  friend class RuleParser;
  std::optional<std::uint64_t> evaluate(int node, std::uint64_t n) const;
  std::vector<Node> nodes_;
  int root_ = -1;
};

// A catalogue of UTF-8 translations. The file's offsets are never trusted: a catalogue that
// is cut short, points outside itself, lacks the header entry or is not UTF-8 is no catalogue
// at all (the texts stay English), never half of one.
class Catalogue {
 public:
  static std::optional<Catalogue> read(std::string bytes);

  // The translation of a text; nothing when it has none.
  std::optional<std::string_view> find(std::string_view text) const;
  // The form of the text whose singular is `one` that says n; nothing when there is none.
  std::optional<std::string_view> find_plural(std::string_view one, std::uint64_t n) const;

 private:
  Catalogue() = default;
  std::unique_ptr<const std::string> bytes_;  // where the views below point
  std::unordered_map<std::string_view, std::string_view> translations_;  // by the singular
  std::uint64_t forms_ = 2;
  std::optional<PluralRule> rule_;
};

// The catalogues to look for, best first ("ru_RU", "ru"), as gettext reads the environment:
// the locale is the first of LC_ALL, LC_MESSAGES and LANG that is set (else the user's
// language of the system, `system_language`, such as "ru" or "en"); LANGUAGE's list, when
// set, is taken instead, except where the locale is C or POSIX, which asks for the texts as
// written. A name that is no language's (a path) is passed over. `variable` gives an
// environment variable's value, "" where it is not set.
std::vector<std::string> languages_asked(
    const std::function<std::string(const char* name)>& variable, std::string_view system_language);

}  // namespace classbook::i18n::detail
