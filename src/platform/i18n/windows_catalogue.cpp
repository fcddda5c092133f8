// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The catalogue on Windows, which has no gettext: the language asked for by the environment
// as gettext reads it (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), else the user's language of
// Windows; the catalogue of that language looked for beside the program
// (locale\LL\LC_MESSAGES\classbook.mo next to the .exe, as the zip and the installer lay it
// out, or share\locale beside a bin folder) or in the folder %CLASSBOOK_LOCALEDIR% names.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/i18n/catalogue.hpp"
#include "platform/i18n/i18n.hpp"

namespace classbook::i18n {

namespace {

// A catalogue is a few dozen kilobytes; anything this large is no catalogue of ours.
constexpr LONGLONG kLargestCatalogue = 16 << 20;

std::string utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::wstring wide(std::string_view text) {
  if (text.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// %NAME%; empty when it is not set.
std::wstring environment(const wchar_t* name) {
  const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) return {};
  std::wstring value(n, L'\0');
  const DWORD got = GetEnvironmentVariableW(name, value.data(), n);
  value.resize(got < n ? got : 0);
  return value;
}

// The user's language of Windows as gettext spells a locale: "ru_RU"; "" when unknown.
std::string system_language() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  const LCID ui = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
  if (LCIDToLocaleName(ui, name, LOCALE_NAME_MAX_LENGTH, 0) <= 0 &&
      GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) <= 0)
    return {};
  std::string out = utf8(name);
  for (char& c : out)
    if (c == '-') c = '_';
  return out;
}

// The folder the program was started from, with its trailing backslash.
std::wstring program_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::vector<std::wstring> catalogue_folders() {
  const std::wstring named = environment(L"CLASSBOOK_LOCALEDIR");
  if (!named.empty()) return {named + L"\\"};
  const std::wstring here = program_folder();
  if (here.empty()) return {};
  return {here + L"locale\\", here + L"..\\share\\locale\\"};
}

// The whole file; nothing when it can't be read or is far too large to be a catalogue.
std::optional<std::string> file_bytes(const std::wstring& name) {
  const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::string> bytes;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size) && size.QuadPart >= 0 && size.QuadPart <= kLargestCatalogue) {
    std::string read(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    DWORD got = 0;
    while (
        done < read.size() &&
        ReadFile(file, read.data() + done, static_cast<DWORD>(read.size() - done), &got, nullptr) &&
        got > 0)
      done += got;
    if (done == read.size()) bytes = std::move(read);
  }
  CloseHandle(file);
  return bytes;
}

// The catalogue taken, and the language it was found for.
struct Taken {
  std::optional<detail::Catalogue> catalogue;
  std::string language;
};

Taken load() {
  const auto variable = [](const char* name) { return utf8(environment(wide(name).c_str())); };
  for (const std::string& language : detail::languages_asked(variable, system_language()))
    for (const std::wstring& folder : catalogue_folders()) {
      auto bytes = file_bytes(folder + wide(language) + L"\\LC_MESSAGES\\classbook.mo");
      if (!bytes) continue;
      // A damaged catalogue is passed over, as gettext passes over one it can't read.
      if (auto catalogue = detail::Catalogue::read(std::move(*bytes)))
        return {std::move(catalogue), language};
    }
  return {};
}

const Taken& taken() {
  static const Taken once = load();
  return once;
}

const detail::Catalogue* catalogue() {
  return taken().catalogue ? &*taken().catalogue : nullptr;
}

}  // namespace

void use_the_users_language() {
  catalogue();
}

std::string_view translate(std::string_view text) {
  if (text.empty()) return text;
  if (const detail::Catalogue* c = catalogue())
    if (const auto found = c->find(text)) return *found;
  return text;
}

std::string_view translate_plural(std::string_view one, std::string_view many, unsigned long n) {
  if (const detail::Catalogue* c = catalogue())
    if (const auto found = c->find_plural(one, n)) return *found;
  return n == 1 ? one : many;
}

std::string_view language_in_use() {
  return taken().language;
}

}  // namespace classbook::i18n
