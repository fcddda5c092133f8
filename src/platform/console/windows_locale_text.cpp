// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The programs' lines on their standard streams on Windows. A file or a pipe gets them as
// UTF-8 bytes as they are (in binary mode: LF stays LF, as on every host); a console gets them
// in Unicode through WriteConsoleW, whatever its code page. Arguments come as UTF-8 from the
// program's entry.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <map>
#include <mutex>
#include <string>

#include "platform/console/console.hpp"

namespace classbook::console {

namespace {

// The UTF-8 written to a console's stream goes through a pipe; a thread of its own reads it
// and writes whole characters to the console.
struct Relay {
  HANDLE pipe = nullptr;  // the reading end
  HANDLE console = nullptr;
  HANDLE thread = nullptr;
};

std::mutex g_relays_mutex;
std::map<std::FILE*, Relay>& relays() {
  static std::map<std::FILE*, Relay> all;
  return all;
}

// How much of the text ends on a whole UTF-8 character.
std::size_t whole_characters(std::string_view text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const unsigned char c = static_cast<unsigned char>(text[text.size() - back]);
    if ((c & 0xC0) == 0x80) continue;
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return length > back ? text.size() - back : text.size();
  }
  return text.size();
}

void to_console(HANDLE console, std::string_view utf8) {
  if (utf8.empty()) return;
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), n);
  for (std::size_t done = 0; done < text.size();) {
    DWORD written = 0;
    if (!WriteConsoleW(console, text.data() + done, static_cast<DWORD>(text.size() - done),
                       &written, nullptr) ||
        written == 0)
      return;
    done += written;
  }
}

DWORD WINAPI relay_to_console(void* parameter) {
  const Relay& relay = *static_cast<const Relay*>(parameter);
  std::string pending;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(relay.pipe, chunk, sizeof chunk, &got, nullptr) && got > 0) {
    pending.append(chunk, got);
    const std::size_t whole = whole_characters(pending);
    to_console(relay.console, std::string_view(pending).substr(0, whole));
    pending.erase(0, whole);
  }
  to_console(relay.console, pending);
  return 0;
}

}  // namespace

std::string in_locale_charset(std::string_view utf8_text) {
  return std::string(utf8_text);
}

std::optional<std::string> utf8_from_locale(std::string_view text) {
  return std::string(text);
}

void write_text(std::FILE* to, std::string_view utf8_text) {
  std::fflush(to);
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(to)));
  DWORD mode = 0;
  if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
    to_console(handle, utf8_text);
    return;
  }
  _setmode(_fileno(to), _O_BINARY);
  std::fwrite(utf8_text.data(), 1, utf8_text.size(), to);
}

LocaleStream::LocaleStream(std::FILE* to) : to_(to), stream_(to) {
  std::fflush(to);
  _setmode(_fileno(to), _O_BINARY);
  const auto console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(to)));
  DWORD mode = 0;
  if (console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &mode)) return;
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, nullptr, 0)) return;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(write_end), _O_BINARY | _O_WRONLY);
  std::FILE* stream = fd < 0 ? nullptr : _fdopen(fd, "wb");
  if (!stream) {
    if (fd >= 0)
      _close(fd);
    else
      CloseHandle(write_end);
    CloseHandle(read_end);
    return;
  }
  const std::lock_guard lock(g_relays_mutex);
  Relay& relay = relays()[stream];
  relay.pipe = read_end;
  relay.console = console;
  relay.thread = CreateThread(nullptr, 0, relay_to_console, &relay, 0, nullptr);
  if (!relay.thread) {
    std::fclose(stream);
    CloseHandle(read_end);
    relays().erase(stream);
    return;
  }
  stream_ = stream;
}

LocaleStream::~LocaleStream() {
  std::fflush(stream_);
  if (stream_ == to_) return;
  // Closing the pipe's end lets the relay write the rest and end.
  std::fclose(stream_);
  const std::lock_guard lock(g_relays_mutex);
  const auto found = relays().find(stream_);
  if (found == relays().end()) return;
  WaitForSingleObject(found->second.thread, INFINITE);
  CloseHandle(found->second.thread);
  CloseHandle(found->second.pipe);
  relays().erase(found);
}

}  // namespace classbook::console
