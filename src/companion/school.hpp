// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The school as the reports see it, read through the register's door: classes, their
// subjects and students, and each student's sheets.
//
// A command walks the tree once: each directory it needs is listed once (a Listing), and
// every record in it is then found in that listing by the register's own path rule and read
// by its host path, without looking the path up again. What a class holds is read class by
// class and let go, so the cost of a command grows with the tree and its memory with the
// largest class.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "companion/core.hpp"
#include "register/register.hpp"

namespace classbook::companion {

using reg::DataTree;
using Entry = reg::TreeEntry;

// A data file larger than this is no school's: it is refused (check calls it damage)
// rather than read, so that no file costs more memory than that.
inline constexpr std::size_t kLargestDataFile = std::size_t{1} << 20;
// Nor is a class list of more names than this.
inline constexpr std::size_t kMostClassListNames = 20000;

// One directory as listed once, and the register's look-up of a name in it: the entry whose
// DOS name agrees, the one spelled exactly as that DOS name first, else the first in byte
// order. The directory is held while the listing lives, and its files are read through it.
class Listing {
 public:
  Listing() = default;
  Listing(DataTree& tree, std::string_view host_dir);
  const std::vector<Entry>& entries() const { return dir_.entries(); }
  // By the key of a name (reg::name_key).
  const Entry* find_key(std::string_view key) const;
  // The findable directories, in Russian alphabetical order of their names.
  std::vector<const Entry*> directories() const;
  // At most the first `max_bytes` bytes of one of its files, valid until the next file of the
  // listing is read: the room of one file's bytes is kept for the next.
  std::string_view bytes_start(const Entry& file, std::size_t max_bytes) const;

 private:
  reg::TreeDirectory dir_;
  mutable std::string bytes_;
  // The findable entries by their keys, sorted, the first in byte order first among equal
  // keys: a directory holds a few dozen names, so a search of one block beats a hash table.
  // Made at the first look-up: a walk that only goes through the entries never needs it.
  mutable std::vector<std::size_t> by_key_;
  mutable bool indexed_ = false;
};

// The entry a record path finds in the listing of the directory it lies in, `depth`
// components below the root (1 for a class list, 2 for a sheet): the path cut as the
// register's file operations cut it, so that a record is the one the register reads and
// writes. None when the cut path does not end in that directory, or nothing is there.
const Entry* record_in(const Listing& dir, std::string_view record_path, std::size_t depth);

// The keys of the files that may be a student's sheet in a subject directory, the most likely
// first: the sheet's name as the register makes it with the class and subject typed as their
// directories are named, then the same name cut shorter, as a longer typing of them would
// cut it (".tx", ".t", no ".txt" at all).
std::vector<std::string> sheet_keys(std::string_view class_name, std::string_view subject,
                                    std::string_view student);
// Whether the register cuts the path of that sheet, so that its keys depend on the subject.
bool sheet_path_cut(std::string_view class_name, std::string_view subject,
                    std::string_view student);
// The student's sheet in the subject directory: the first of sheet_keys there as a regular
// file.
const Entry* sheet_in(const Listing& subject_dir, std::string_view class_name,
                      std::string_view subject, std::string_view student);

// A data file's bytes, read through the listing of its directory and valid until the next
// file of that listing is read; none when it is larger than kLargestDataFile (of which no
// more was read).
std::optional<std::string_view> data_bytes(const Listing& dir, const Entry& file);
// The same, a larger file refused with a message naming it.
std::string_view data_bytes_or_refuse(const Listing& dir, const Entry& file);

// The names of a class list's bytes, as the register reads them: each line cut at 255
// characters, blank lines left out.
std::vector<std::string> class_list_names(std::string_view bytes);
// A sheet's lines as the register reads them (the name line cut at 255 characters, later
// lines without their leading blanks, blank ones left out), except that grade lines are
// read whole: a year of saves makes a grade line longer than the 255 characters the
// register's view shows, and every mark on it counts in the means.
std::vector<std::string> sheet_lines(std::string_view bytes);
// parse_sheet(sheet_lines(bytes)), without making the lines.
Sheet sheet_of(std::string_view bytes);
// The same into `sheet`, and sheet_lines(bytes) as views into the bytes into `lines`: the room
// of both is kept for the next sheet.
void read_sheet_lines(std::string_view bytes, Sheet& sheet, std::vector<std::string_view>& lines);
// The "name   " records of a teacher list's bytes.
std::vector<std::string> teacher_records(std::string_view bytes);

// A class directory at the root, listed.
struct ClassDir {
  std::string name;  // code page 866, as its directory spells it
  const Entry* entry = nullptr;
  Listing listing;
  // The class list as the register finds it (a regular file), or none.
  const Entry* class_list() const;
  // The subject directories, in Russian alphabetical order.
  std::vector<const Entry*> subjects() const { return listing.directories(); }
};
ClassDir list_class(DataTree& tree, const Entry& class_entry);

// The root listed, and its class directories: every findable directory but the teachers',
// in Russian alphabetical order.
std::vector<const Entry*> class_entries(const Listing& root);

// The class directories of the tree (code page 866 names), in Russian alphabetical order.
std::vector<std::string> classes_of(DataTree& tree);
// The subject directories of a class, in Russian alphabetical order.
std::vector<std::string> subjects_of(DataTree& tree, std::string_view class_name);
// The class list's names, in its order, empty lines left out.
std::vector<std::string> class_list(DataTree& tree, std::string_view class_name);
// The teachers of a subject's TeacherList: its "name   " records; none when it is missing.
std::vector<std::string> teacher_names(DataTree& tree, std::string_view subject_dir);

// The sheet of a student in a subject, found and read as above; none when missing.
std::optional<Sheet> read_sheet(DataTree& tree, std::string_view class_name,
                                std::string_view subject, std::string_view student);

// The report of the students across the subjects, means computed. The class and subjects
// are named as typed, or as their directories spell them.
ClassReport build_class_report(DataTree& tree, std::string_view class_name,
                               const std::vector<std::string>& subjects,
                               const std::vector<std::string>& students, std::string date);
// The same for a class already listed, its subjects given as its directories.
ClassReport build_class_report(DataTree& tree, const ClassDir& klass,
                               const std::vector<const Entry*>& subjects,
                               const std::vector<std::string>& students, std::string date);

// Today's date, "2026-12-22".
std::string today();

}  // namespace classbook::companion
