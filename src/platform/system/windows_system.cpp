// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The system host on Windows: the console, the temporary folder, the editor, the account
// and the console's control events through the Win32 API, names in UTF-16.
#include <windows.h>

#include <io.h>
#include <lmcons.h>
#include <shellapi.h>
#include <time.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <mutex>

#include "platform/system/system.hpp"

namespace classbook::system {

namespace {

std::wstring wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

// %NAME% as UTF-16; empty when it is not set.
std::wstring environment(const wchar_t* name) {
  const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) return {};
  std::wstring value(n, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), n));
  return value;
}

std::wstring editor_command() {
  const std::wstring editor = environment(L"EDITOR");
  return editor.empty() ? L"notepad.exe" : editor;
}

// The console's control events held back by EndingSignalsHeld: how many are alive, and the
// event that came meanwhile (0: none).
struct HeldEndings {
  std::mutex mutex;
  int depth = 0;
  DWORD came = 0;
  HANDLE released = CreateEventW(nullptr, TRUE, TRUE, nullptr);  // set while nothing is held
};

HeldEndings& held_endings() {
  static HeldEndings held;
  return held;
}

// Called on a thread of its own when the console sends an event. Ctrl-C and Ctrl-Break are
// kept for later; closing the window, logging off and shutting down end the process as soon
// as the handler returns, so it returns only once the write is whole (the system waits a few
// seconds for that).
BOOL WINAPI hold_ending(DWORD event) {
  HeldEndings& held = held_endings();
  {
    const std::lock_guard lock(held.mutex);
    if (held.depth == 0) return FALSE;  // the usual handling
    if (held.came == 0 || event != CTRL_C_EVENT) held.came = event + 1;
  }
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  WaitForSingleObject(held.released, INFINITE);
  return FALSE;
}

}  // namespace

std::vector<std::string> arguments(int, char**) {
  int count = 0;
  wchar_t** wide_arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> out;
  if (!wide_arguments) return out;
  for (int i = 1; i < count; ++i) out.push_back(utf8(wide_arguments[i]));
  LocalFree(wide_arguments);
  return out;
}

std::FILE* open_file(const std::string& utf8_path, const char* mode) {
  return _wfopen(wide(utf8_path).c_str(), wide(mode).c_str());
}

int utc_offset_minutes(std::time_t when) {
  std::tm local{};
  if (localtime_s(&local, &when) != 0) return 0;
  // The local calendar read as if it were UTC, less the moment itself.
  return static_cast<int>((_mkgmtime(&local) - when) / 60);
}

std::string account_name() {
  wchar_t name[UNLEN + 1];
  DWORD size = UNLEN + 1;
  if (!GetUserNameW(name, &size) || size <= 1) return "?";
  return utf8(std::wstring_view(name, size - 1));
}

std::string computer_name() {
  wchar_t name[256];
  DWORD size = 256;
  if (GetComputerNameExW(ComputerNameDnsHostname, name, &size) && size > 0)
    return utf8(std::wstring_view(name, size));
  size = 256;
  if (GetComputerNameW(name, &size) && size > 0) return utf8(std::wstring_view(name, size));
  return "?";
}

EndingSignalsHeld::EndingSignalsHeld() : saved_{} {
  HeldEndings& held = held_endings();
  const std::lock_guard lock(held.mutex);
  if (held.depth++ == 0) {
    held.came = 0;
    ResetEvent(held.released);
    SetConsoleCtrlHandler(hold_ending, TRUE);
  }
}

EndingSignalsHeld::~EndingSignalsHeld() {
  HeldEndings& held = held_endings();
  DWORD came = 0;
  {
    const std::lock_guard lock(held.mutex);
    if (--held.depth > 0) return;
    came = held.came;
    held.came = 0;
  }
  SetEvent(held.released);
  SetConsoleCtrlHandler(hold_ending, FALSE);
  // A Ctrl-C or Ctrl-Break that came meanwhile ends the program now, as it would have then.
  if (came == CTRL_C_EVENT + 1 || came == CTRL_BREAK_EVENT + 1) {
    std::fflush(nullptr);
    ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
  }
}

std::optional<std::string> read_input_line() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (in == INVALID_HANDLE_VALUE || !GetConsoleMode(in, &mode)) {
    std::string line;
    if (!std::getline(std::cin, line) && line.empty()) return std::nullopt;
    return line;
  }
  std::wstring line;
  for (;;) {
    wchar_t c = 0;
    DWORD got = 0;
    if (!ReadConsoleW(in, &c, 1, &got, nullptr) || got == 0) {
      if (line.empty()) return std::nullopt;
      break;
    }
    if (c == L'\n') break;
    line += c;
  }
  if (!line.empty() && line.back() == L'\r') line.pop_back();
  if (!line.empty() && line.front() == 0x1A) return std::nullopt;  // Ctrl-Z, Enter
  return utf8(line);
}

bool is_terminal(std::FILE* stream) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// Windows has no file-size signal: a write beyond a quota fails as a write already.
void fail_writes_beyond_size_limit() {}

// Handles (the data tree's files are Win32 handles) have no per-process limit to raise.
std::optional<std::size_t> raise_open_file_limit() {
  return std::nullopt;
}

std::tm local_time(std::time_t when) {
  std::tm local{};
  localtime_s(&local, &when);
  return local;
}

std::optional<std::string> write_temporary_file(std::string_view content, std::string_view suffix) {
  wchar_t dir[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, dir);
  if (length == 0 || length > MAX_PATH) return std::nullopt;
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring name =
        std::wstring(dir, length) + L"classbook-edit-" + std::to_wstring(GetCurrentProcessId()) +
        L"-" + std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(counter++) + wide(suffix);
    // CREATE_NEW: never a file that is there already, whoever made it.
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return std::nullopt;
    }
    DWORD written = 0;
    const bool whole =
        content.size() <= MAXDWORD &&
        WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
        written == content.size();
    const bool closed = CloseHandle(file);
    if (!whole || !closed) {
      DeleteFileW(name.c_str());
      return std::nullopt;
    }
    return utf8(name);
  }
  return std::nullopt;
}

void remove_file(const std::string& path) {
  DeleteFileW(wide(path).c_str());
}

EditorChoice editor_choice() {
  return EditorChoice::EditorNotepad;
}

std::string editor_name() {
  return utf8(editor_command());
}

bool run_editor(const std::string& file) {
  // %EDITOR% may hold arguments ("notepad++ -multiInst"); the file's name follows in quotes,
  // which no Windows file name can hold, so it stays one argument.
  std::wstring command = editor_command() + L" \"" + wide(file) + L"\"";
  std::fflush(nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return false;
  CloseHandle(process.hThread);
  DWORD code = 1;
  const bool ended = WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                     GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  return ended && code == 0;
}

}  // namespace classbook::system
