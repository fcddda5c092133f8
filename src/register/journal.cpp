// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The tree's journal beside the records, and the writes that note themselves in it while
// their record's lock is held.
#include "register/data_tree.hpp"
#include "register/register.hpp"

namespace classbook::reg {

namespace {
constexpr char kJournalName[] = ".classbook.journal";
}  // namespace

std::string_view journal_host_name() {
  return kJournalName;
}

void add_to_journal(DataTree& tree, const JournalLine& line, Where where) {
  files::LogFile journal(files_tree(tree), kJournalName, files::LogFile::Use::Writing, where);
  std::string last = journal.last_line(where);
  std::string bytes = line(last);
  // A line a crash cut short keeps its place as a line of its own.
  if (journal.size() > 0 && journal.read_from(journal.size() - 1, where) != "\n")
    bytes.insert(bytes.begin(), '\n');
  journal.append(bytes, where);
}

std::optional<std::string> journal_bytes(DataTree& tree, Where where) {
  files::LogFile journal(files_tree(tree), kJournalName, files::LogFile::Use::Reading, where);
  if (journal.missing()) return std::nullopt;
  return journal.read_from(0, where);
}

void append_grades_then(DataTree& tree, std::string_view class_name, std::string_view subject,
                        std::string_view student, std::string_view grades,
                        const std::function<void()>& then, Where where) {
  // The same record as append_grades writes, byte for byte.
  files::TextFile f(files_tree(tree));
  f.open_for_append(subject_sheet_path(class_name, subject, student), where);
  f.write_char(' ');
  f.write_text(grades);
  f.close_file(then, where);
}

bool replace_record_file_then(DataTree& tree, const RecordFile& as_read, std::string_view content,
                              const std::function<void()>& then, Where where) {
  return files::replace_file_if_unchanged(files_tree(tree), as_read.host_path, as_read.bytes,
                                          content, then, where);
}

void under_directory_lock(DataTree& tree, std::string_view dir_path,
                          const std::function<void()>& then, Where where) {
  const auto host = files::host_path(files_tree(tree), dir_path);
  if (!host) files::stop(runtime::kPathNotFound, where);
  files::DirectoryLock lock(files_tree(tree), *host, where);
  then();
}

}  // namespace classbook::reg
