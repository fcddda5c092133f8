// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The command line every program of the register reads the same way: --help and --version
// print to standard output and end the program with 0; any other argument is a usage error,
// told on standard error, with exit code 2. This happens before the program draws, creates or
// empties anything.
//
// A program without arguments of its own calls take_no_arguments() first thing in main().
// A program with commands (classbook-tree) uses print_help(), print_version() and
// usage_error() for the same texts and exit codes.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#ifndef CLASSBOOK_VERSION
#error "CLASSBOOK_VERSION comes from the command_line target"
#endif

namespace classbook::command_line {

inline constexpr int kDone = 0;
inline constexpr int kFailedOutput = 1;  // standard output could not take the text
inline constexpr int kUsageError = 2;

// What --help and a usage error tell about a program. All plain ASCII, so that it reads
// right whatever the terminal's character set.
struct About {
  std::string_view name;      // "blankdata"
  std::string_view synopsis;  // the arguments after the name in the usage line, "" for none
  std::string_view summary;   // one line: what the program does
  std::string_view details;   // more lines for --help, each ended by '\n'; may be empty
};

inline constexpr std::string_view kVersion = CLASSBOOK_VERSION;

namespace detail {

inline void put(std::FILE* to, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), to);
}

inline std::string usage_line(const About& about) {
  std::string line = "Usage: ";
  line += about.name;
  line += about.synopsis.empty() ? std::string_view(" [--help | --version]") : about.synopsis;
  line += '\n';
  return line;
}

// A text sent to standard output counts only if it got there (a full disk, a closed pipe).
inline int flushed() {
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? kDone : kFailedOutput;
}

}  // namespace detail

// --version: the name and version, the copyright and the licence. Returns the exit code.
inline int print_version(const About& about) {
  std::string text(about.name);
  text += ' ';
  text += kVersion;
  text +=
      "\nCopyright (c) 2026 The classbook developers\n"
      "MIT licence: free to use, copy, change and pass on; there is NO WARRANTY.\n";
  detail::put(stdout, text);
  return detail::flushed();
}

// --help: the usage line, what the program does, its options. Returns the exit code.
inline int print_help(const About& about) {
  std::string text = detail::usage_line(about);
  text += about.summary;
  text += "\n\n";
  text += about.details;
  if (!about.details.empty()) text += '\n';
  text +=
      "Options:\n"
      "  --help     show this help and exit\n"
      "  --version  show the version and exit\n"
      "\nSee the manual page: man ";
  text += about.name;
  text += '\n';
  detail::put(stdout, text);
  return detail::flushed();
}

// A usage error: "NAME: PROBLEM", the usage line and a pointer to --help on standard error.
// Returns the exit code, 2.
inline int usage_error(const About& about, std::string_view problem) {
  std::string text(about.name);
  text += ": ";
  text += problem;
  text += '\n';
  text += detail::usage_line(about);
  text += "Try '";
  text += about.name;
  text += " --help' for more.\n";
  detail::put(stderr, text);
  return kUsageError;
}

// The run-time stop's line on standard output with the console's line end, as a program of
// the register ends with it (after its terminal is back); nothing for an empty line.
inline void print_stop_line(std::string_view line) {
  if (line.empty()) return;
  detail::put(stdout, line);
  detail::put(stdout, "\r\n");
  std::fflush(stdout);
}

// The command line of a program that takes no arguments: nothing to say when there are none
// (the program goes on), else the exit code it ends with after --help, --version or a
// usage error. Only a lone --help or --version is taken.
inline std::optional<int> take_no_arguments(int argc, const char* const* argv, const About& about) {
  if (argc <= 1) return std::nullopt;
  const std::string_view first = argv[1];
  if (argc == 2 && first == "--help") return print_help(about);
  if (argc == 2 && first == "--version") return print_version(about);
  if (first == "--help" || first == "--version")
    return usage_error(about, "unexpected argument '" + std::string(argv[2]) + "'");
  if (first.starts_with('-') && first.size() > 1)
    return usage_error(about, "unknown option '" + std::string(first) + "'");
  return usage_error(about, "unexpected argument '" + std::string(first) + "'");
}

}  // namespace classbook::command_line
