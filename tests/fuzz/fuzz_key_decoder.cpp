// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The key decoder over any bytes at any timing. Input bytes 0xF0-0xFE stand for a pause of
// (byte - 0xF0) * 8 ms; 0xFF takes the next byte as a terminal byte whatever its value;
// every other byte is a terminal byte.
#include <cstdlib>
#include <vector>

#include "platform/console/key_decoder.hpp"

using classbook::console::Key;
using classbook::console::KeyDecoder;

namespace {

// The scan codes a two-code key may carry: arrows, Home, End, Page Up/Down, Insert,
// Delete, F1-F10.
bool known_scan(std::uint8_t scan) {
  switch (scan) {
    case 71:
    case 72:
    case 73:
    case 75:
    case 77:
    case 79:
    case 80:
    case 81:
    case 82:
    case 83:
      return true;
    default:
      return scan >= 59 && scan <= 68;
  }
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  std::size_t fed = 0;
  // The same bytes handed over a read at a time (a read ends at each pause) must give the
  // same keys.
  KeyDecoder by_reads;
  std::vector<Key> read_keys;
  std::vector<std::uint8_t> read;
  auto end_read = [&] {
    by_reads.feed(read.data(), read.size(), read_keys);
    read.clear();
    check(read_keys == keys && by_reads.pending() == decoder.pending());
  };
  for (std::size_t i = 0; i < size; ++i) {
    std::uint8_t b = data[i];
    if (b >= 0xF0 && b <= 0xFE) {
      end_read();
      by_reads.elapsed(std::chrono::milliseconds((b - 0xF0) * 8), read_keys);
      decoder.elapsed(std::chrono::milliseconds((b - 0xF0) * 8), keys);
      // Once the Esc timeout has passed nothing may stay held.
      if ((b - 0xF0) * 8 >= KeyDecoder::kEscTimeout.count()) check(!decoder.pending());
      continue;
    }
    if (b == 0xFF) {
      if (++i == size) break;
      b = data[i];
    }
    decoder.feed(b, keys);
    read.push_back(b);
    ++fed;
    // No byte makes more than one key of its own beyond a held Esc it gives up.
    check(keys.size() <= fed);
  }
  end_read();
  decoder.elapsed(KeyDecoder::kEscTimeout, keys);
  check(!decoder.pending());
  check(keys.size() <= fed);
  for (const Key& key : keys) {
    switch (key.kind) {
      case Key::Kind::Extended:
        check(known_scan(key.code));
        break;
      case Key::Kind::Break:
        break;
      case Key::Kind::Code:
        // Enter is always 13, Backspace always 8, and no raw escape byte but a lone Esc.
        check(key.code != 10 && key.code != 127);
        break;
    }
  }
  return 0;
}
