// Placeholder decoder: passes bytes through as one-code keys.
#include "console.hpp"

namespace classbook::console {
void KeyDecoder::feed(std::uint8_t byte, std::vector<Key>& out) { out.push_back({Key::Kind::Code, byte}); }
void KeyDecoder::elapsed(std::chrono::milliseconds, std::vector<Key>&) {}
void KeyDecoder::settle(std::vector<Key>&, bool) {}
}  // namespace classbook::console
