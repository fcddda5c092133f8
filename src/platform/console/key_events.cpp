// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Console key events to keys: the special keys by their virtual key code, everything else by
// the character the console made of the key press (which already honours the keyboard
// layout, Shift, Caps Lock and Ctrl).
#include "platform/console/key_events.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/console/key_codes.hpp"
#include "platform/cp866/cp866.hpp"

namespace classbook::console {

namespace {

struct SpecialKey {
  std::uint16_t virtual_key;
  std::uint8_t scan;
};

constexpr std::array kSpecialKeys = {
    SpecialKey{win_key::kUp, kScanUp},         SpecialKey{win_key::kDown, kScanDown},
    SpecialKey{win_key::kLeft, kScanLeft},     SpecialKey{win_key::kRight, kScanRight},
    SpecialKey{win_key::kHome, kScanHome},     SpecialKey{win_key::kEnd, kScanEnd},
    SpecialKey{win_key::kPageUp, kScanPageUp}, SpecialKey{win_key::kPageDown, kScanPageDown},
    SpecialKey{win_key::kInsert, kScanInsert}, SpecialKey{win_key::kDelete, kScanDelete},
};

constexpr std::uint32_t kAnyAlt = win_key::kLeftAlt | win_key::kRightAlt;
constexpr std::uint32_t kAnyCtrl = win_key::kLeftCtrl | win_key::kRightCtrl;
constexpr std::uint32_t kAnyModifier = kAnyAlt | kAnyCtrl | win_key::kShift;

// The scan code of a special key; nullopt for any other key.
std::optional<std::uint8_t> special_scan(std::uint16_t virtual_key) {
  for (const SpecialKey& k : kSpecialKeys)
    if (k.virtual_key == virtual_key) return k.scan;
  if (virtual_key >= win_key::kF1 && virtual_key <= win_key::kF10)
    return static_cast<std::uint8_t>(kScanF1 + (virtual_key - win_key::kF1));
  return std::nullopt;
}

// The key of a typed character, if code page 866 has it.
std::optional<Key> character_key(char16_t ch) {
  if (ch == 0 || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;  // none, or beyond 866
  if (ch == kCtrlC) return Key{Key::Kind::Break, 0};
  if (ch == '\r' || ch == '\n') return Key{Key::Kind::Code, kEnter};
  if (ch == kDel || ch == kBackspace) return Key{Key::Kind::Code, kBackspace};
  const std::optional<std::uint8_t> code = cp866::from_unicode(ch);
  if (!code) return std::nullopt;
  return Key{Key::Kind::Code, *code};
}

}  // namespace

void decode_key_event(const ConsoleKeyEvent& event, std::vector<Key>& out) {
  if (!event.key_down) {
    // Alt held while digits are typed on the keypad composes a character, delivered with
    // the release of Alt.
    if (event.virtual_key == win_key::kMenu)
      if (const auto key = character_key(event.unicode_char)) out.push_back(*key);
    return;
  }
  std::vector<Key> keys;
  if (event.virtual_key == win_key::kCancel) {
    keys.push_back({Key::Kind::Break, 0});
  } else if (event.virtual_key == win_key::kEscape) {
    keys.push_back({Key::Kind::Code, kEsc});  // some consoles give Esc no character
  } else if (const auto scan = special_scan(event.virtual_key)) {
    // A terminal sends other sequences for Shift-, Ctrl- and Alt-arrows and the like, and
    // those are ignored whole there too.
    if (!(event.control_keys & kAnyModifier)) keys.push_back({Key::Kind::Extended, *scan});
  } else if (const auto key = character_key(event.unicode_char)) {
    // Alt and a character: Esc, then the character. AltGr (right Alt with Ctrl) only types
    // the character of the layout.
    const bool alt = (event.control_keys & kAnyAlt) && !(event.control_keys & kAnyCtrl);
    if (alt && key->kind == Key::Kind::Code) keys.push_back({Key::Kind::Code, kEsc});
    keys.push_back(*key);
  }
  const int repeat = std::max<int>(1, event.repeat_count);
  for (int i = 0; i < repeat; ++i) out.insert(out.end(), keys.begin(), keys.end());
}

}  // namespace classbook::console
