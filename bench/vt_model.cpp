// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The terminal model behind the benchmark's byte counts.
#include "vt_model.hpp"

#include <algorithm>
#include <charconv>

#include "platform/cp866/cp866.hpp"

namespace classbook::bench {

namespace {

// The rendition packed into one number: foreground and background as their SGR codes (0 for
// the default), then the attribute bits.
constexpr std::uint32_t kFgShift = 0, kBgShift = 8;
constexpr std::uint32_t kColourMask = 0xFF;
constexpr std::uint32_t kBold = 1u << 16, kBlink = 1u << 17, kReverse = 1u << 18,
                        kUnderline = 1u << 19;

std::size_t utf8_length(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

}  // namespace

VtModel::VtModel(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

void VtModel::feed(std::string_view bytes) {
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    switch (state_) {
      case State::Utf8:
        if ((b & 0xC0) == 0x80) {
          utf8_ = (utf8_ << 6) | (b & 0x3F);
          if (--utf8_left_ == 0) {
            state_ = State::Ground;
            print(utf8_);
          }
          continue;
        }
        ++unknown_;  // a broken character: drop it and read the byte afresh
        state_ = State::Ground;
        break;
      case State::Escape:
        if (b == '[') {
          state_ = State::Csi;
          params_.clear();
        } else {
          ++unknown_;
          state_ = State::Ground;
        }
        continue;
      case State::Csi:
        if (b >= 0x40 && b <= 0x7E) {
          state_ = State::Ground;
          control_sequence(static_cast<char>(b));
        } else {
          params_ += static_cast<char>(b);
        }
        continue;
      case State::Ground:
        break;
    }
    if (b == 0x1B) {
      state_ = State::Escape;
    } else if (b == '\r') {
      x_ = 0;
      wrap_pending_ = false;
    } else if (b == '\n') {
      line_feed();
    } else if (b == '\b') {
      if (x_ > 0) --x_;
      wrap_pending_ = false;
    } else if (b == '\a') {
      // a beep changes no cell
    } else if (b < 0x20 || b == 0x7F) {
      ++unknown_;
    } else if (b < 0x80) {
      print(b);
    } else if ((b & 0xE0) == 0xC0) {
      state_ = State::Utf8, utf8_ = b & 0x1F, utf8_left_ = 1;
    } else if ((b & 0xF0) == 0xE0) {
      state_ = State::Utf8, utf8_ = b & 0x0F, utf8_left_ = 2;
    } else if ((b & 0xF8) == 0xF0) {
      state_ = State::Utf8, utf8_ = b & 0x07, utf8_left_ = 3;
    } else {
      ++unknown_;
    }
  }
}

// A character at the cursor; after the last column the terminal holds the wrap until the
// next character (xterm's autowrap).
void VtModel::print(char32_t ch) {
  if (wrap_pending_) {
    wrap_pending_ = false;
    x_ = 0;
    line_feed();
  }
  cells_[y_ * columns_ + x_] = {ch, style_};
  if (x_ + 1 < columns_) {
    ++x_;
  } else {
    wrap_pending_ = true;
  }
}

void VtModel::line_feed() {
  wrap_pending_ = false;
  if (y_ + 1 < rows_) {
    ++y_;
    return;
  }
  std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
  erase(0, rows_ - 1, columns_ - 1);
}

// Blanks cells x1..x2 of row y in the current background, as xterm erases.
void VtModel::erase(int x1, int y, int x2) {
  const std::uint32_t blank_style = style_ & (kColourMask << kBgShift);
  for (int x = x1; x <= x2; ++x) cells_[y * columns_ + x] = {U' ', blank_style};
}

int VtModel::parameter(std::size_t i, int if_missing) const {
  std::string_view rest = params_;
  for (std::size_t k = 0; k < i; ++k) {
    const auto semicolon = rest.find(';');
    if (semicolon == std::string_view::npos) return if_missing;
    rest.remove_prefix(semicolon + 1);
  }
  rest = rest.substr(0, rest.find(';'));
  int value = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (error != std::errc() || end == rest.data()) return if_missing;
  return value;
}

void VtModel::control_sequence(char final) {
  if (!params_.empty() && params_[0] == '?') {
    // Private modes: only the cursor's visibility is expected, and it changes no cell.
    if ((final == 'h' || final == 'l') && params_ == "?25") return;
    ++unknown_;
    return;
  }
  const auto clamp_x = [this](int x) { return std::clamp(x, 0, columns_ - 1); };
  const auto clamp_y = [this](int y) { return std::clamp(y, 0, rows_ - 1); };
  const int n = std::max(1, parameter(0, 1));
  switch (final) {
    case 'H':
    case 'f':
      y_ = clamp_y(parameter(0, 1) - 1);
      x_ = clamp_x(parameter(1, 1) - 1);
      break;
    case 'A':
      y_ = clamp_y(y_ - n);
      break;
    case 'B':
      y_ = clamp_y(y_ + n);
      break;
    case 'C':
      x_ = clamp_x(x_ + n);
      break;
    case 'D':
      x_ = clamp_x(x_ - n);
      break;
    case 'G':
      x_ = clamp_x(n - 1);
      break;
    case 'd':
      y_ = clamp_y(n - 1);
      break;
    case 'K': {
      const int mode = parameter(0, 0);
      erase(mode == 0 ? x_ : 0, y_, mode == 1 ? x_ : columns_ - 1);
      break;
    }
    case 'X':
      erase(x_, y_, std::min(columns_ - 1, x_ + n - 1));
      break;
    case 'J': {
      const int mode = parameter(0, 0);
      for (int y = 0; y < rows_; ++y) {
        if ((mode == 0 && y < y_) || (mode == 1 && y > y_)) continue;
        int x1 = 0, x2 = columns_ - 1;
        if (y == y_ && mode == 0) x1 = x_;
        if (y == y_ && mode == 1) x2 = x_;
        erase(x1, y, x2);
      }
      break;
    }
    case 'm':
      select_graphic_rendition();
      break;
    default:
      ++unknown_;
      return;
  }
  wrap_pending_ = false;
}

void VtModel::select_graphic_rendition() {
  std::size_t count = 1 + static_cast<std::size_t>(std::count(params_.begin(), params_.end(), ';'));
  for (std::size_t i = 0; i < count; ++i) {
    const int p = parameter(i, 0);
    if (p == 0) {
      style_ = 0;
    } else if (p == 1) {
      style_ |= kBold;
    } else if (p == 4) {
      style_ |= kUnderline;
    } else if (p == 5) {
      style_ |= kBlink;
    } else if (p == 25) {
      style_ &= ~kBlink;
    } else if (p == 7) {
      style_ |= kReverse;
    } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
      style_ = (style_ & ~(kColourMask << kFgShift)) | (static_cast<std::uint32_t>(p) << kFgShift);
    } else if (p == 39) {
      style_ &= ~(kColourMask << kFgShift);
    } else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) {
      style_ = (style_ & ~(kColourMask << kBgShift)) | (static_cast<std::uint32_t>(p) << kBgShift);
    } else if (p == 49) {
      style_ &= ~(kColourMask << kBgShift);
    } else {
      ++unknown_;
    }
  }
}

std::string VtModel::row_text(int y) const {
  std::string out;
  for (int x = 0; x < columns_; ++x) cp866::append_utf8(out, cell(x, y).ch);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A blank (a space, a no-break space) shows only its background; any other character shows
// its colours and attributes too.
bool VtModel::looks_alike(const Cell& a, const Cell& b) {
  const auto blank = [](char32_t c) { return c == U' ' || c == U'\u00A0'; };
  if (blank(a.ch) && blank(b.ch))
    return (a.style & (kColourMask << kBgShift)) == (b.style & (kColourMask << kBgShift));
  return a == b;
}

// Every cell that looks different and shows a character must have that character written;
// the blanks that must change can all go in one erasure, which takes at least three bytes
// (ESC [ K), or be written as spaces if there are fewer.
std::size_t VtModel::least_bytes(const VtModel& before, const VtModel& now) {
  std::size_t bytes = 0, blanks = 0;
  for (std::size_t i = 0; i < now.cells_.size(); ++i) {
    if (looks_alike(now.cells_[i], before.cells_[i])) continue;
    if (now.cells_[i].ch == U' ' || now.cells_[i].ch == U'\u00A0') {
      ++blanks;
    } else {
      bytes += utf8_length(now.cells_[i].ch);
    }
  }
  return bytes + std::min<std::size_t>(blanks, 3);
}

std::size_t VtModel::repaint_bytes(int columns, int rows) const {
  std::size_t bytes = 0;
  for (int y = 0; y < std::min(rows, rows_); ++y)
    for (int x = 0; x < std::min(columns, columns_); ++x) bytes += utf8_length(cell(x, y).ch);
  return bytes;
}

}  // namespace classbook::bench
