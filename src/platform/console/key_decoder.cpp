// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The key decoder: bytes from an xterm-compatible terminal (UTF-8 or a single-byte set) become the
// keys a DOS keyboard delivers. Escape sequences of the keys the register knows become two-code
// keys; every other sequence is swallowed whole, so that its letters never reach a menu.
//
// What every key runs through is marked hot, as in the screen model.
#include <array>
#include <string_view>

#include "platform/console/key_codes.hpp"
#include "platform/console/key_decoder.hpp"
#include "platform/cp866/cp866.hpp"

namespace classbook::console {

namespace {

constexpr std::uint8_t kEscByte = 0x1B;

struct Sequence {
  std::string_view bytes;
  std::uint8_t scan;
};

// The escape sequences that name a key, in the forms xterm, rxvt, VTE terminals and the
// Linux console send (cursor keys both in normal and in application mode).
constexpr std::array kSequences = {
    Sequence{"\x1b[A", kScanUp},       Sequence{"\x1b[B", kScanDown},
    Sequence{"\x1b[C", kScanRight},    Sequence{"\x1b[D", kScanLeft},
    Sequence{"\x1bOA", kScanUp},       Sequence{"\x1bOB", kScanDown},
    Sequence{"\x1bOC", kScanRight},    Sequence{"\x1bOD", kScanLeft},
    Sequence{"\x1b[H", kScanHome},     Sequence{"\x1bOH", kScanHome},
    Sequence{"\x1b[1~", kScanHome},    Sequence{"\x1b[7~", kScanHome},
    Sequence{"\x1b[F", kScanEnd},      Sequence{"\x1bOF", kScanEnd},
    Sequence{"\x1b[4~", kScanEnd},     Sequence{"\x1b[8~", kScanEnd},
    Sequence{"\x1b[2~", kScanInsert},  Sequence{"\x1b[3~", kScanDelete},
    Sequence{"\x1b[5~", kScanPageUp},  Sequence{"\x1b[6~", kScanPageDown},
    Sequence{"\x1bOP", kScanF1 + 0},   Sequence{"\x1bOQ", kScanF1 + 1},
    Sequence{"\x1bOR", kScanF1 + 2},   Sequence{"\x1bOS", kScanF1 + 3},
    Sequence{"\x1b[11~", kScanF1 + 0}, Sequence{"\x1b[12~", kScanF1 + 1},
    Sequence{"\x1b[13~", kScanF1 + 2}, Sequence{"\x1b[14~", kScanF1 + 3},
    Sequence{"\x1b[15~", kScanF1 + 4}, Sequence{"\x1b[17~", kScanF1 + 5},
    Sequence{"\x1b[18~", kScanF1 + 6}, Sequence{"\x1b[19~", kScanF1 + 7},
    Sequence{"\x1b[20~", kScanF1 + 8}, Sequence{"\x1b[21~", kScanF1 + 9},
    Sequence{"\x1b[[A", kScanF1 + 0},  // the Linux console's F1-F5
    Sequence{"\x1b[[B", kScanF1 + 1},  Sequence{"\x1b[[C", kScanF1 + 2},
    Sequence{"\x1b[[D", kScanF1 + 3},  Sequence{"\x1b[[E", kScanF1 + 4},
};

// No key's sequence is longer than this; the bytes of longer ones need not be kept.
constexpr std::size_t kLongestHeld = 16;

// A control string longer than this has lost its terminator: what follows counts as keys.
constexpr std::size_t kLongestString = 4096;

constexpr std::uint8_t kBel = 7;

// The second bytes of ESC that open a control string, ended by ESC \ (an OSC by BEL too):
// DCS (P), SOS (X), OSC (]), PM (^) and APC (_). Terminals send them as answers to queries
// (colours, clipboard, capabilities); none of their bytes is a key.
bool opens_control_string(std::uint8_t b) {
  return b == 'P' || b == 'X' || b == ']' || b == '^' || b == '_';
}

bool is_final_byte(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}
// Parameter bytes (digits, ";", "<", "?"...) and intermediate bytes (blank to "/").
bool is_parameter_byte(std::uint8_t b) {
  return b >= 0x20 && b <= 0x3F;
}

// The length of the UTF-8 character a byte starts, or 0 when it can start none.
std::size_t utf8_length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The scan code of the arrow whose sequence (ESC [ or ESC O) ends in `final_byte`; 0 if none.
std::uint8_t arrow_scan(std::uint8_t final_byte) {
  switch (final_byte) {
    case 'A':
      return kScanUp;
    case 'B':
      return kScanDown;
    case 'C':
      return kScanRight;
    case 'D':
      return kScanLeft;
    default:
      return 0;
  }
}

Key code_key(std::uint8_t code) {
  return {Key::Kind::Code, code};
}

}  // namespace

[[gnu::hot]] void KeyDecoder::reset() {
  state_ = State::Ground;
  held_.clear();
  bytes_wanted_ = 0;
}

[[gnu::hot]] void KeyDecoder::hold(std::uint8_t byte) {
  if (held_.size() < kLongestHeld) held_ += static_cast<char>(byte);
}

// A byte that arrives with nothing held: a key of its own, or the start of a longer one.
[[gnu::hot]] void KeyDecoder::start(std::uint8_t byte, std::vector<Key>& out) {
  if (byte == kEscByte) {
    state_ = State::Escape;
    held_.assign(1, static_cast<char>(kEscByte));
  } else if (byte == kCtrlC) {
    out.push_back({Key::Kind::Break, 0});
  } else if (byte == '\r' || byte == '\n') {
    out.push_back(code_key(kEnter));
  } else if (byte == kDel || byte == kBackspace) {
    out.push_back(code_key(kBackspace));
  } else if (byte < 0x80) {
    out.push_back(code_key(byte));
  } else if (!charset_.is_utf8()) {
    // A single-byte terminal: the character is the byte; code page 866 may lack it.
    if (const auto code = charset_.typed(byte)) out.push_back(code_key(*code));
  } else if (const std::size_t length = utf8_length(byte); length != 0) {
    state_ = State::Utf8;
    held_.assign(1, static_cast<char>(byte));
    bytes_wanted_ = length;
  }
  // Any other byte above 127 is a stray piece of UTF-8: it is no key.
}

// A complete escape sequence: the key it names, or nothing.
[[gnu::hot]] void KeyDecoder::finish_sequence(std::vector<Key>& out) {
  for (const Sequence& s : kSequences) {
    if (s.bytes == held_) {
      out.push_back({Key::Kind::Extended, s.scan});
      break;
    }
  }
  reset();
}

[[gnu::hot]] void KeyDecoder::feed(std::uint8_t byte, std::vector<Key>& out) {
  switch (state_) {
    case State::Ground:
      start(byte, out);
      return;

    case State::Escape:
      if (byte == '[' || byte == 'O') {
        hold(byte);
        state_ = byte == '[' ? State::Csi : State::Ss3;
        return;
      }
      if (opens_control_string(byte)) {
        hold(byte);
        state_ = State::String;
        bytes_wanted_ = 0;
        return;
      }
      // Nothing starts with ESC and this byte: the Esc was a key of its own, typed just
      // before (or sent for Alt held down), and the byte is the next key.
      out.push_back(code_key(kEsc));
      reset();
      start(byte, out);
      return;

    case State::Csi:
      if (held_ == "\x1b[" && byte == '[') {
        hold(byte);
        state_ = State::CsiBracket;
      } else if (is_parameter_byte(byte)) {
        hold(byte);
      } else if (is_final_byte(byte)) {
        hold(byte);
        if (held_ == "\x1b[M") {
          // An old-style mouse report: three raw bytes follow, of any value.
          state_ = State::MouseBytes;
          bytes_wanted_ = 3;
        } else {
          finish_sequence(out);
        }
      } else {
        // A byte that cannot continue the sequence cuts it off: what came before is
        // swallowed, the byte counts on its own.
        reset();
        start(byte, out);
      }
      return;

    case State::Ss3:
      if (is_parameter_byte(byte)) {
        hold(byte);  // modifiers, as older xterms send them: ESC O 5 P
      } else if (is_final_byte(byte)) {
        hold(byte);
        finish_sequence(out);
      } else {
        reset();
        start(byte, out);
      }
      return;

    case State::CsiBracket:
      if (is_final_byte(byte)) {
        hold(byte);
        finish_sequence(out);
      } else {
        reset();
        start(byte, out);
      }
      return;

    case State::String:
      if (byte == kEscByte) {
        state_ = State::StringEscape;
      } else if (byte == kBel && held_[1] == ']') {
        reset();  // the OSC's end, as xterm sends it
      } else if (++bytes_wanted_ > kLongestString) {
        reset();
      }
      return;

    case State::StringEscape:
      if (byte == '\\') {
        reset();  // the string terminator
        return;
      }
      // Any other escape cuts the string off and begins anew.
      reset();
      start(kEscByte, out);
      feed(byte, out);
      return;

    case State::MouseBytes:
      if (--bytes_wanted_ == 0) reset();
      return;

    case State::Utf8: {
      if ((byte & 0xC0) != 0x80) {
        // The character broke off; the byte begins something new.
        reset();
        start(byte, out);
        return;
      }
      held_ += static_cast<char>(byte);
      if (held_.size() < bytes_wanted_) return;
      const cp866::Decoded decoded = cp866::decode_utf8(held_);
      reset();
      if (decoded.length == 0) return;  // overlong or a surrogate: not a character
      // A character code page 866 lacks is ignored.
      if (const auto code = cp866::from_unicode(decoded.code_point)) out.push_back(code_key(*code));
      return;
    }
  }
}

// An arrow key, by far the most frequent, arrives as a read of its own: its three bytes are
// taken at once when nothing is held. Every other byte goes through the states above.
[[gnu::hot]] void KeyDecoder::feed(const std::uint8_t* bytes, std::size_t size,
                                   std::vector<Key>& out) {
  std::size_t i = 0;
  while (i < size) {
    if (state_ == State::Ground && size - i >= 3 && bytes[i] == kEscByte &&
        (bytes[i + 1] == '[' || bytes[i + 1] == 'O')) {
      if (const std::uint8_t scan = arrow_scan(bytes[i + 2]); scan != 0) {
        out.push_back({Key::Kind::Extended, scan});
        i += 3;
        continue;
      }
    }
    feed(bytes[i++], out);
  }
}

void KeyDecoder::elapsed(std::chrono::milliseconds quiet, std::vector<Key>& out) {
  if (quiet < kEscTimeout) return;
  // Quiet after ESC alone: the Esc key. Quiet inside anything longer: the rest is lost
  // (or never comes), and the piece is dropped.
  if (state_ == State::Escape) out.push_back(code_key(kEsc));
  // Quiet right after ESC P (or ESC ], ...): no string came, so it was Alt with that key.
  if (state_ == State::String && bytes_wanted_ == 0) {
    out.push_back(code_key(kEsc));
    out.push_back(code_key(static_cast<std::uint8_t>(held_[1])));
  }
  reset();
}

}  // namespace classbook::console
