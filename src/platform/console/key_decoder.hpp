// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// Inside the console room: the key decoder every terminal module feeds with what it reads.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/console/charset.hpp"
#include "platform/console/console.hpp"

namespace classbook::console {

// Turns the bytes a terminal sends into keys. A pure function of the bytes and of the time
// that passes between them: it reads no clock and no descriptor.
//
// ESC followed at once by a byte that starts no sequence (Alt-x, or Esc typed just before
// x) gives Esc and then that byte's key, so that no key press is lost.
class KeyDecoder {
 public:
  // How long a lone Esc (or an unfinished sequence) waits for more bytes.
  static constexpr std::chrono::milliseconds kEscTimeout{50};

  // Bytes of 0x80 and above are UTF-8, or on a single-byte terminal one character each.
  explicit KeyDecoder(Charset charset = Charset::utf8()) : charset_(std::move(charset)) {}

  // Takes one byte; appends any keys it completes to `out`.
  void feed(std::uint8_t byte, std::vector<Key>& out);
  // Takes the bytes of one read, in order; the same keys as feeding them one by one.
  void feed(const std::uint8_t* bytes, std::size_t size, std::vector<Key>& out);
  // Tells the decoder that `quiet` has passed since the last byte; once it reaches
  // kEscTimeout, a pending lone Esc is delivered and an unfinished sequence is dropped.
  void elapsed(std::chrono::milliseconds quiet, std::vector<Key>& out);
  // True while bytes are held waiting for more (the caller then polls with kEscTimeout).
  bool pending() const { return !held_.empty(); }

 private:
  // What the held bytes have begun: nothing, an Esc, a control sequence (ESC [), a
  // console function key (ESC [ [), a single-shift sequence (ESC O), a mouse report's
  // three raw bytes, a UTF-8 character, or a control string (OSC, DCS and their kin) and an
  // ESC inside one, which may begin its terminator ESC \.
  enum class State : std::uint8_t {
    Ground,
    Escape,
    Csi,
    CsiBracket,
    Ss3,
    MouseBytes,
    Utf8,
    String,
    StringEscape
  };

  void start(std::uint8_t byte, std::vector<Key>& out);
  void hold(std::uint8_t byte);
  void finish_sequence(std::vector<Key>& out);
  void reset();

  Charset charset_;
  State state_ = State::Ground;
  std::string held_;  // the bytes of the unfinished key, never empty unless Ground
  // UTF-8: the character's length; mouse: raw bytes left; a control string: its bytes so far
  std::size_t bytes_wanted_ = 0;
};

}  // namespace classbook::console
