// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The programs' own texts outside the register's screen (help, usage errors, messages,
// report words) in the user's language. They are written in English; a catalogue gives
// them in the language the locale asks for (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), Russian
// for a Russian locale. Translations come as UTF-8, whatever the terminal: what goes to the
// terminal is spelled in its set where it is written.
//
// The catalogue is looked for where the programs are installed, or in the directory
// CLASSBOOK_LOCALEDIR names (a build tree's, for its tests).
#pragma once

#include <string_view>

// A text to be translated where it is shown, not where it stands.
#ifndef N_
#define N_(text) text
#endif

namespace classbook::i18n {

// Takes the locale's language for messages from the environment (the C library's own
// messages, strerror, follow it too) and opens the catalogue. Done at the first translated
// text, so that a program that shows none never reads the locale; more calls do nothing.
// The numbers' format stays the C locale's.
void use_the_users_language();

// The text in the user's language (UTF-8); the text itself when there is no translation.
std::string_view translate(std::string_view text);
// The form of a text that says the number `n` in the user's language: in English `one` for 1
// and `many` otherwise; the language's own forms from the catalogue.
std::string_view translate_plural(std::string_view one, std::string_view many, unsigned long n);

// The language the texts are shown in, as a locale names it ("ru", "ru_RU"); "" when they
// are shown as written. The host's own words (a system error's reason) are asked for in it.
std::string_view language_in_use();

}  // namespace classbook::i18n

// The text in the user's language, where it is shown.
#define _(text) ::classbook::i18n::translate(text)
// The text that says the number n, in the form the user's language gives n.
#define P_(one, many, n) ::classbook::i18n::translate_plural(one, many, n)
