#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace TovraneConnector::Platform {

// A 16-byte identifier. The bytes are kept in the order in which the hexadecimal text
// shows them; only the text form matters to the connector.
struct Guid {
  std::array<uint8_t, 16> bytes{};

  // Accepts exactly 36 characters: 8-4-4-4-12 hexadecimal digits of either case joined
  // by hyphens. Anything else (braces, no hyphens, blanks, empty) gives nullopt.
  static std::optional<Guid> Parse(std::string_view text);

  // A new random identifier (version 4), from the operating system's random source.
  static Guid NewRandom();

  // The 36-character hyphenated lower-case form.
  std::string ToString() const;

  friend bool operator==(const Guid&, const Guid&) = default;
};

}  // namespace TovraneConnector::Platform
