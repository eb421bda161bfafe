#include "platform/core/Guid.h"

#include <random>

#include "platform/core/Ascii.h"

namespace TovraneConnector::Platform {

namespace {

constexpr size_t kTextLength = 36;

bool IsHyphenPosition(size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

}  // namespace

std::optional<Guid> Guid::Parse(std::string_view text) {
  if (text.size() != kTextLength) return std::nullopt;
  Guid guid;
  size_t nibble = 0;
  for (size_t i = 0; i < kTextLength; ++i) {
    if (IsHyphenPosition(i)) {
      if (text[i] != '-') return std::nullopt;
      continue;
    }
    const int value = Ascii::HexValue(text[i]);
    if (value < 0) return std::nullopt;
    guid.bytes[nibble / 2] |= static_cast<uint8_t>(nibble % 2 == 0 ? value << 4 : value);
    ++nibble;
  }
  return guid;
}

Guid Guid::NewRandom() {
  // std::random_device reads the kernel's random source on this platform.
  std::random_device source;
  Guid guid;
  for (size_t i = 0; i < guid.bytes.size(); i += 4) {
    const uint32_t word = source();
    for (size_t j = 0; j < 4; ++j) guid.bytes[i + j] = static_cast<uint8_t>(word >> (8 * j));
  }
  // Only the marked bits are overwritten and the rest stay random: 0xAB becomes 0x4B here, and
  // 0xFF becomes 0xBF below.
  guid.bytes[6] = static_cast<uint8_t>((guid.bytes[6] & 0x0F) | 0x40);  // version 4
  guid.bytes[8] = static_cast<uint8_t>((guid.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return guid;
}

std::string Guid::ToString() const {
  std::string text;
  text.reserve(kTextLength);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    Ascii::AppendHex(text, bytes[i], 2, Ascii::HexCase::Lower);
  }
  return text;
}

}  // namespace TovraneConnector::Platform
