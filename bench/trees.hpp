// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The data trees the benchmark runs on, made afresh in a temporary directory.
#pragma once

#include <filesystem>
#include <string>

namespace classbook::bench {

// A temporary directory under `parent`, removed with everything in it when this goes.
class TempDir {
 public:
  explicit TempDir(const std::filesystem::path& parent);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The kind of file system `dir` is on ("ext4", "tmpfs", ...), for the report.
std::string file_system_of(const std::filesystem::path& dir);

// The school's tree before the day: «Учителя/математ», «Учителя/физика», «5А» and «6Б»,
// with blankdata run in each of them, as a school prepares it.
void prepare_school(const std::filesystem::path& root, const std::filesystem::path& blankdata);

// A big school: the class «9В» of `students` students (Ф00001, Ф00002, ...) in its class
// list, each with a sheet holding grades in «9В/физика», so that the subject directory holds
// `students` sheets.
void prepare_big_class(const std::filesystem::path& root, int students);

// The name of student `i` of the big class, as UTF-8.
std::string big_class_student(int i);

}  // namespace classbook::bench
