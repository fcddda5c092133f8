// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The entries a lesson puts on a sheet: marks 1–5, with + or − beside them, and the few
// words the register's users write for what is no mark.
#include <algorithm>
#include <array>

#include "platform/cp866/cp866.hpp"
#include "companion/cli.hpp"
#include "companion/core.hpp"
#include "companion/lesson.hpp"

namespace classbook::companion {

using namespace cp866::literals;

namespace {

// classbook reads at most 126 typed characters for the grades of one save.
constexpr std::size_t kLongestTyped = 126;

// Absent, absent for a good reason, ill, passed, not passed, exempt.
constexpr std::array kWords = {"н"_cp, "нб"_cp, "б"_cp, "зач"_cp, "незач"_cp, "осв"_cp};

bool is_mark_digit(char c) {
  return c >= '1' && c <= '5';
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    // Code page 866: А–П 0x80–0x8F → а–п 0xA0–0xAF, Р–Я 0x90–0x9F → р–я 0xE0–0xEF.
    if (b >= 0x80 && b <= 0x8F)
      c = static_cast<char>(b + 0x20);
    else if (b >= 0x90 && b <= 0x9F)
      c = static_cast<char>(b + 0x50);
    else if (b == 0xF0)
      c = static_cast<char>(0xF1);
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c + 32);
  }
  return out;
}

bool digits_only(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string_view entries_offered() {
  return "1–5, 4+, 5-, н, нб, б, зач, незач, осв";
}

std::optional<std::string> entry_fault(std::string_view e) {
  if (e.size() == 1 && is_mark_digit(e[0])) return std::nullopt;
  if (e.size() == 2 && is_mark_digit(e[0]) && (e[1] == '+' || e[1] == '-')) return std::nullopt;
  if (std::find(kWords.begin(), kWords.end(), e) != kWords.end()) return std::nullopt;
  const std::string shown = say(_("'%s'"), {utf8(e)});
  std::string_view number = e;
  if (!number.empty() && (number.back() == '+' || number.back() == '-')) number.remove_suffix(1);
  if (digits_only(number)) return say(_("%s — marks go from 1 to 5"), {shown});
  if (std::find(kWords.begin(), kWords.end(), lower(e)) != kWords.end())
    return say(_("%s — it is written in small letters: '%s'"), {shown, utf8(lower(e))});
  if (e.find(',') != std::string_view::npos || e.find(';') != std::string_view::npos)
    return say(_("%s — entries are parted by blanks"), {shown});
  return say(_("%s — the register knows no such entry (it takes: %s)"), {shown, entries_offered()});
}

LessonLine lesson_line(std::string_view line) {
  LessonLine out;
  for (const Token& t : parse_grades(line)) {
    if (!out.fault) out.fault = entry_fault(t.text);
    out.entries.push_back(t.text);
  }
  std::size_t typed = 0;
  for (const std::string& e : out.entries) typed += e.size() + (typed > 0 ? 1 : 0);
  if (!out.fault && typed > kLongestTyped)
    out.fault = say(_("no more than %s characters at a time"), {std::to_string(kLongestTyped)});
  return out;
}

}  // namespace classbook::companion
