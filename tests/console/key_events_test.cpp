// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Console key events (the Windows console's keyboard) to the program's keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/key_events.hpp"

namespace classbook::console {
namespace {

// Each case hands one hand-built console event to decode_key_event and compares the whole list of
// keys that comes out, so an extra key fails as surely as a missing one. No state passes between
// cases. The small builders keep the table short: press makes key-down events, while code and
// extended make the expected keys.
Key code(std::uint8_t c) {
  return {Key::Kind::Code, c};
}
Key extended(std::uint8_t scan) {
  return {Key::Kind::Extended, scan};
}
const Key kBreak{Key::Kind::Break, 0};

// Codes the table needs beside those from win_key. A letter's code is its capital in ASCII, so
// kVkA is 0x41 whether the event types a or A.
constexpr std::uint16_t kVkA = 0x41, kVkC = 0x43, kVkX = 0x58, kVkReturn = 0x0D, kVkBack = 0x08,
                        kVkShift = 0x10, kVkF11 = 0x7A, kVkNumpad1 = 0x61, kVkOem3 = 0xC0;

// Always a key-down with a repeat count of 1. Releases and repeats are spelled out in the table as
// full events.
ConsoleKeyEvent press(std::uint16_t vk, char16_t ch, std::uint32_t control = 0) {
  return {true, 1, vk, ch, control};
}

struct Case {
  std::string name;
  ConsoleKeyEvent event;
  // In the order they must arrive; empty means the event must give no key.
  std::vector<Key> keys;
};

TEST(KeyEvents, GiveTheKeysATerminalWouldSend) {
  using namespace win_key;
  // The character decides where there is one: kVkOem3 gives 0xA6 for ж but @ with AltGr, whose
  // right Alt plus left Ctrl must not add the 27 that plain Alt-x puts first. A repeat count of 3
  // gives three keys. A release gives nothing, except that of Alt carrying a composed character: Я
  // arrives as 0x9F.
  const std::vector<Case> cases = {
      {"letter", press(kVkA, u'a'), {code('a')}},
      {"capital", press(kVkA, u'A', kShift), {code('A')}},
      {"cyrillic", press(kVkOem3, u'ж'), {code(0xA6)}},
      {"yo", press(kVkOem3, u'Ё', kShift), {code(0xF0)}},
      {"lacking from 866", press(kVkA, u'ä'), {}},
      {"control glyph is no key", press(kVkA, u'☺'), {}},
      {"surrogate half", press(kVkA, u'\xD83D'), {}},
      {"enter", press(kVkReturn, u'\r'), {code(13)}},
      {"ctrl enter", press(kVkReturn, u'\n', kLeftCtrl), {code(13)}},
      {"backspace", press(kVkBack, u'\b'), {code(8)}},
      {"ctrl backspace", press(kVkBack, 0x7F, kLeftCtrl), {code(8)}},
      {"esc with its character", press(kEscape, 0x1B), {code(27)}},
      {"esc without one", press(kEscape, 0), {code(27)}},
      {"ctrl-a", press(kVkA, 1, kLeftCtrl), {code(1)}},
      {"ctrl-c", press(kVkC, 3, kRightCtrl), {kBreak}},
      {"ctrl-break", press(kCancel, 3, kLeftCtrl), {kBreak}},
      {"up", press(kUp, 0), {extended(72)}},
      {"down", press(kDown, 0), {extended(80)}},
      {"left", press(kLeft, 0), {extended(75)}},
      {"right", press(kRight, 0), {extended(77)}},
      {"home", press(kHome, 0), {extended(71)}},
      {"end", press(kEnd, 0), {extended(79)}},
      {"page up", press(kPageUp, 0), {extended(73)}},
      {"page down", press(kPageDown, 0), {extended(81)}},
      {"insert", press(kInsert, 0), {extended(82)}},
      {"delete", press(kDelete, 0), {extended(83)}},
      {"f1", press(kF1, 0), {extended(59)}},
      {"f10", press(kF10, 0), {extended(68)}},
      {"f11 is ignored", press(kVkF11, 0), {}},
      {"shift up is ignored", press(kUp, 0, kShift), {}},
      {"ctrl left is ignored", press(kLeft, 0, kLeftCtrl), {}},
      {"alt f1 is ignored", press(kF1, 0, kLeftAlt), {}},
      {"keypad digit", press(kVkNumpad1, u'1'), {code('1')}},
      {"shift alone", press(kVkShift, 0, kShift), {}},
      {"alt-x", press(kVkX, u'x', kLeftAlt), {code(27), code('x')}},
      {"altgr types the layout's character",
       press(kVkOem3, u'@', kRightAlt | kLeftCtrl),
       {code('@')}},
      {"repeated", {true, 3, kVkA, u'a', 0}, {code('a'), code('a'), code('a')}},
      {"repeated arrow", {true, 2, kDown, 0, 0}, {extended(80), extended(80)}},
      {"release", {false, 1, kVkA, u'a', 0}, {}},
      {"alt released with a composed character", {false, 1, kMenu, u'Я', 0}, {code(0x9F)}},
      {"alt released alone", {false, 1, kMenu, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so keys from an earlier event cannot mix into this comparison.
    std::vector<Key> out;
    decode_key_event(c.event, out);
    EXPECT_EQ(out, c.keys) << c.name;
  }
}

}  // namespace
}  // namespace classbook::console
