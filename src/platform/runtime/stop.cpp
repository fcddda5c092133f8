// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The run-time stop's line and the words below it.
#include <cstdio>
#include <string_view>

#include "platform/i18n/i18n.hpp"
#include "platform/runtime/runtime.hpp"

namespace classbook::runtime {

// The code is padded to at least three digits, so 2 prints as "002" and 101 stays "101". None of
// this line goes through translate(), so it reads the same in every language.
std::string Stop::message() const {
  char number[16];
  std::snprintf(number, sizeof number, "%03d", code);
  return "Runtime error " + std::string(number) + " at " + where + ".";
}

namespace {

// Replaces the first "%s" only and doesn't scan what it put in, so a path that itself contains
// "%s" comes out unchanged. A pattern without the marker is returned as it is.
std::string filled(std::string_view pattern, std::string_view what) {
  std::string out(pattern);
  if (const std::size_t at = out.find("%s"); at != std::string::npos) out.replace(at, 2, what);
  return out;
}

// What was being done, with "%s" for the file.
std::string_view operation_text(Operation operation) {
  switch (operation) {
    case Operation::OpenTree:
      return _("Could not open the data tree %s");
    case Operation::Open:
      return _("Could not open %s");
    case Operation::Read:
      return _("Could not read %s");
    case Operation::Create:
      return _("Could not create %s");
    case Operation::Append:
      return _("Could not add to %s");
    case Operation::Write:
      return _("Could not write %s");
    case Operation::Erase:
      return _("Could not erase %s");
    case Operation::MakeDir:
      return _("Could not make the directory %s");
    case Operation::RemoveDir:
      return _("Could not remove the directory %s");
    case Operation::List:
      return _("Could not read the directory %s");
    case Operation::LookUp:
      return _("Could not look up %s");
    case Operation::Lock:
      return _("Could not take the writers' lock %s");
    case Operation::Unknown:
      // Gives an empty text, which explanation() never uses: it tests for Unknown first and takes
      // code_text() instead.
      break;
  }
  return {};
}

// What the file room found wrong itself.
std::string_view reason_text(Reason reason) {
  switch (reason) {
    case Reason::NoAccess:
      return _("no access");
    case Reason::Directory:
      return _("it is a directory");
    case Reason::Link:
      return _("it is a link");
    case Reason::NotRegular:
      return _("it is not a regular file");
    case Reason::LinkOut:
      return _("a link leads out of the data tree");
    case Reason::Unknown:
      break;
  }
  // The empty text tells explanation() to turn to the system's own words.
  return {};
}

// The words for a stop that knows only its code.
std::string_view code_text(int code) {
  switch (code) {
    case kFileNotFound:
    case kPathNotFound:
      return _("A file or directory of the data tree is missing");
    case kTooManyOpenFiles:
      return _("The program could not open one more file");
    case kAccessDenied:
      return _("A file of the data tree is read-only or not a regular file");
    case kWriteFailed:
      return _("Could not write a file");
    // Any other code still gets a sentence, which keeps explanation() from having nothing to say.
    default:
      return _("A file operation failed");
  }
}

}  // namespace

std::string Stop::explanation() const {
  std::string line;
  // Both are needed, as each operation's sentence has a place for the file. The quotes around the
  // path are a translatable text too, so a catalogue can supply its language's own marks.
  // Untranslated, Open with "a.txt" and NoAccess gives "Could not open 'a.txt': no access."
  if (operation != Operation::Unknown && !path.empty())
    line = filled(operation_text(operation), filled(_("'%s'"), path));
  else
    line = code_text(code);
  std::string why(reason_text(reason));
  // A reason set by the raiser wins over the system's words; with neither, the colon is left out
  // as well.
  if (why.empty()) why = system_words;
  if (!why.empty()) line += ": " + why;
  return line + ".";
}

}  // namespace classbook::runtime
