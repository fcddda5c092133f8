// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Inside classbook-tree: a lesson's entries as a teacher types them, and the journal of the
// changes the companion makes to the tree (who, when, on which machine, what).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/system.hpp"
#include "register/register.hpp"

namespace classbook::companion {

// ---- Entries a sheet takes

// Why a typed entry (code page 866) is none the register uses, in a word (UTF-8); none when
// it is one: a whole mark 1–5, a mark with + or − (4+, 5-), or one of the entries the
// reports count apart (н, зач, …).
std::optional<std::string> entry_fault(std::string_view entry);
// The entries a lesson takes, for messages: "1–5, 4+, 5-, н, …" (UTF-8).
std::string_view entries_offered();
// The entries of one typed line (code page 866, split at blanks and Tabs); the first fault
// when one of them is none the register uses, or the line is too long to type.
struct LessonLine {
  std::vector<std::string> entries;
  std::optional<std::string> fault;  // UTF-8
};
LessonLine lesson_line(std::string_view cp866_line);

// ---- Facts of the machine the journal records (the one place the companion asks the host)

std::string login_name();  // the account's login name
std::string machine_name();
std::string local_time();  // "2026-12-26T09:15:00+03:00"

// Held while a record and its journal line are written, so that both are written or neither.
using system::EndingSignalsHeld;

// ---- The journal

// One change as the journal holds it. Texts are UTF-8; the file is named as the register
// names it ("5А\физика\Иванов.txt").
struct Change {
  std::string time, user, host, command, file;
  std::string class_name, subject, student;       // what the file belongs to, where that is known
  std::string appended;                           // marks: the bytes appended (" 5 4")
  std::vector<std::string> old_lines, new_lines;  // edit: the lines it changed
  std::vector<std::string> made;                  // import: the files it made
  bool listed = false;                            // import: the class list gained his line
  int line = 0;                                   // where it stands in the journal
};

// A change with the time, the account and the machine filled in, for `command`.
Change change_now(std::string_view command);

// An edit of the record file at the path (code page 866, as the register names it): the lines
// it changed, as they were and as they became.
Change edit_change(std::string_view path, std::string_view old_bytes, std::string_view new_bytes);

// Adds the change to the tree's journal, chained to the line before it.
void note_change(reg::DataTree& tree, const Change& change);
// The same, from inside a write's lock: a journal that could not be written is told in the
// returned message (UTF-8) instead of stopping, since the record is written already.
std::optional<std::string> try_note_change(reg::DataTree& tree, const Change& change);

// Notes a student's registration by import (what `plan` said it would make), under the class
// directory's lock; what went wrong with the journal, if anything.
std::optional<std::string> note_enrolment(reg::DataTree& tree, std::string_view class_name,
                                          std::string_view student, const reg::Enrolment& plan);

// The journal's line for a change, with the hash of the line before it (empty: none).
std::string journal_line(const Change& change, std::string_view line_before);
// SHA-256 of the bytes, in lower-case hex; the first line's "prev" is 64 zeros.
std::string sha256_hex(std::string_view bytes);

// What reading a journal found: its changes in order, and what is wrong with it.
struct JournalFault {
  int line = 0;
  std::string kind;     // "journal-not-json", "journal-chain-broken", "journal-cut"
  std::string message;  // UTF-8
};
struct JournalRead {
  std::vector<Change> changes;
  std::vector<JournalFault> faults;
};
JournalRead read_journal(std::string_view bytes);
// The tree's journal, read under its lock; empty when there is none.
JournalRead tree_journal(reg::DataTree& tree);

// The changes as history shows them: a JSON array (UTF-8 text), and one change in a line
// of Russian.
std::string changes_json_text(const std::vector<Change>& changes);
std::string change_summary(const Change& change);

}  // namespace classbook::companion
