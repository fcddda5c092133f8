// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Where the register's records live: the paths built from typed names.
#include "platform/cp866/cp866.hpp"
#include "platform/files/files.hpp"
#include "register/register.hpp"

namespace classbook::reg {

using namespace cp866::literals;

namespace {
constexpr std::size_t kSubjectPrefix = 7;  // teacher lists: the subject's first 7 characters

// Code page 866 holds a character in one byte, so counting bytes counts letters: "Математика"
// gives "Математ". A shorter or empty subject comes back whole, since substr stops at the end.
std::string subject_prefix(std::string_view subject) {
  return std::string(subject.substr(0, kSubjectPrefix));
}
}  // namespace

std::string_view teacher_top_name() {
  return "Учителя"_cp;
}

std::string_view teacher_list_name() {
  return "учитель.txt"_cp;
}
std::string_view class_list_name() {
  return "ученик.txt"_cp;
}

// The subject isn't checked here: an empty one gives a path ending in "\", so the look-ups turn
// blank names away first.
std::string teacher_dir_path(std::string_view subject) {
  return std::string(teacher_top_name()) + "\\" + subject_prefix(subject);
}

std::string teacher_list_path(std::string_view subject) {
  return teacher_dir_path(subject) + "\\" + std::string(teacher_list_name());
}

std::string class_list_path(std::string_view class_name) {
  return std::string(class_name) + "\\" + std::string(class_list_name());
}

// Unlike the teacher directory, this takes the subject whole, so subjects that share a teacher
// list still get separate paths here.
std::string subject_dir_path(std::string_view class_name, std::string_view subject) {
  return std::string(class_name) + "\\" + std::string(subject);
}

std::string subject_sheet_path(std::string_view class_name, std::string_view subject,
                               std::string_view student) {
  return subject_dir_path(class_name, subject) + "\\" + std::string(student) + ".txt";
}

// A path of exactly kLongestFilePath bytes still fits; only a longer one counts as cut.
bool record_path_cut(std::size_t path_length) {
  return path_length > files::kLongestFilePath;
}

}  // namespace classbook::reg
