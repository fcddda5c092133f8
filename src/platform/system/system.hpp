// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// What a command-line tool asks of the operating system beside its files: whether a stream
// is a terminal, how many files it may hold open, the local time, a temporary file, the
// user's editor run on a file, who runs it on which machine, and the endings held back
// around a write. One host file per platform (posix_system.cpp,
// windows_system.cpp); everything else stays free of the host's headers.
#pragma once

#include <cstddef>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace classbook::system {

// The program's arguments after its name, as the user typed them: POSIX argv as it is (in
// the locale's set); on Windows the command line's UTF-16 as UTF-8, since argv holds only
// what the ANSI code page can spell.
std::vector<std::string> arguments(int argc, char** argv);

// A file's name as the host's file functions take it, from the UTF-8 it was given in (on
// Windows UTF-16, never the ANSI code page), and back.
std::filesystem::path file_path(std::string_view utf8);
std::string utf8_name(const std::filesystem::path& path);

// std::fopen by a UTF-8 name.
std::FILE* open_file(const std::string& utf8_path, const char* mode);

// The next line of standard input without its line end; none at the end of the input. Typed
// on a Windows console it is read in Unicode, as UTF-8 (Ctrl-Z at a line's start ends the
// input there); elsewhere it is the bytes as they come.
std::optional<std::string> read_input_line();

// Whether the stream goes to a terminal (a console), where a progress line may be redrawn.
bool is_terminal(std::FILE* stream);

// A write beyond the file-size limit fails as a write that the tool reports, instead of the
// signal that would end it unannounced (nothing to do where there is no such signal).
void fail_writes_beyond_size_limit();

// Raises the number of files the process may hold open at once as far as it is allowed,
// and gives that number; nullopt when there is no such limit.
std::optional<std::size_t> raise_open_file_limit();

// The local time of `when`.
std::tm local_time(std::time_t when);
// How far the local time of `when` is ahead of UTC, in minutes (+180 in Moscow).
int utc_offset_minutes(std::time_t when);

// The account the program runs as, as the system knows it (never what the environment
// claims, which anyone may set); a stand-in naming the account's number when it has no name.
std::string account_name();
// The machine's own name; "?" when it has none.
std::string computer_name();

// A new temporary file, made for this process alone, holding `content`; its name ends with
// `suffix`. nullopt when it could not be made or written whole.
std::optional<std::string> write_temporary_file(std::string_view content, std::string_view suffix);

// Removes a file made by write_temporary_file (quietly, if it is gone already).
void remove_file(const std::string& path);

// The user's editor run on `file`, waited for: POSIX $VISUAL, else $EDITOR, else vi, through
// the shell; Windows %EDITOR%, else Notepad. The file's name is passed as an argument of its
// own, never as part of a command's text. True when the editor ended with exit code 0.
bool run_editor(const std::string& file);

// Which editor run_editor starts, for messages.
std::string editor_name();

// Where run_editor looks for the editor, for the help to say: POSIX $VISUAL, $EDITOR, vi;
// Windows %EDITOR%, Notepad.
enum class EditorChoice { VisualEditorVi, EditorNotepad };
EditorChoice editor_choice();

// While one lives, what would end the program from outside (Ctrl-C, a hang-up, kill, the
// console window closed) is held back, so that a record and its journal line are written
// both or neither; an ending that came meanwhile takes effect when the last one goes.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  alignas(8) unsigned char saved_[128];  // the host's record of what was held before
};

}  // namespace classbook::system
