// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The one-line messages that tell a user what his typing names that the tree lacks.
#include "menus/menus.hpp"
#include "platform/cp866/cp866.hpp"

namespace classbook::menus {

using namespace cp866::literals;

namespace {

// Typed names are shown in quotes and cut so that the longest message fits on one row; a
// path stands alone in its message and may take more of it.
constexpr std::size_t kShownName = 16, kShownPath = 56;

std::string in_quotes(std::string_view name, std::size_t room = kShownName) {
  std::string out = "\"";
  out += name.substr(0, room);
  if (name.size() > room) out += "..";
  return out + "\"";
}

}  // namespace

std::string slip_message(const reg::Missing& missing) {
  using What = reg::Missing::What;
  const std::string name = in_quotes(missing.name);
  const std::string within = in_quotes(missing.within);
  switch (missing.what) {
    case What::TeacherName:
      return std::string("Не указано имя учителя"_cp);
    case What::Subject:
      return std::string("Не указан предмет"_cp);
    case What::TeacherDirectory:
      return std::string("Нет каталога учителей предмета "_cp) + name;
    case What::TeacherList:
      return std::string("Нет списка учителей предмета "_cp) + name;
    case What::Class:
      return std::string("Не указан класс"_cp);
    case What::ClassDirectory:
      return std::string("Нет класса "_cp) + name;
    case What::ClassList:
      return std::string("Нет списка учеников класса "_cp) + name;
    case What::Student:
      return std::string("Не указано имя ученика"_cp);
    case What::StudentName:
      return std::string("Недопустимое имя ученика "_cp) + name;
    case What::SubjectName:
      return std::string("Недопустимое название предмета "_cp) + name;
    case What::SubjectDirectory:
      return std::string("В классе "_cp) + within + std::string(" нет предмета "_cp) + name;
    case What::Sheet:
      return std::string("Ученик "_cp) + name + std::string(" не записан на предмет "_cp) + within;
    case What::SameSheet:
      return std::string("Ученики "_cp) + name + std::string(" и "_cp) + within +
             std::string(": первые 8 букв одинаковы"_cp);
    case What::Unreadable:
      return std::string("Не читается файл "_cp) + in_quotes(missing.name, kShownPath);
    case What::TeacherListTooLarge:
      return std::string("Слишком велик список учителей предмета "_cp) + name;
    case What::ClassListTooLong:
      return std::string("Слишком длинный список учеников класса "_cp) + name;
    case What::SheetTooLarge:
      return std::string("Слишком велик лист "_cp) + name + std::string(" по предмету "_cp) +
             within;
  }
  return {};
}

void tell(Console& con, const reg::Missing& missing) {
  notice(con, slip_message(missing));
}

}  // namespace classbook::menus
