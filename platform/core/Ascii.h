#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Byte-level ASCII helpers shared by the text layouts (JSON, addresses, form bodies, GUIDs).
// None of them depends on a locale.
namespace TovraneConnector::Platform::Ascii {

inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";
inline constexpr char kLowerHexDigits[] = "0123456789abcdef";

enum class HexCase { Upper, Lower };

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The value of a hexadecimal digit of either case, or -1 for any other byte.
constexpr int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The unreserved characters of RFC 3986: letters, digits, '-', '.', '_' and '~'.
constexpr bool IsUnreserved(char c) {
  return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// 'A' to 'Z' lowered; every other byte, UTF-8 included, as it is.
constexpr char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

inline std::string ToLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = ToLower(c);
  return lower;
}

// Appends the low `digits` hexadecimal digits of `value`, most significant first.
inline void AppendHex(std::string& out, uint32_t value, int digits,
                      HexCase letters = HexCase::Upper) {
  const char* alphabet = letters == HexCase::Upper ? kUpperHexDigits : kLowerHexDigits;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    out.push_back(alphabet[(value >> shift) & 0xF]);
  }
}

// Appends the JSON escape \uXXXX (upper-case digits) of one UTF-16 code unit.
inline void AppendUnicodeEscape(std::string& out, uint32_t unit) {
  out += "\\u";
  AppendHex(out, unit, 4);
}

}  // namespace TovraneConnector::Platform::Ascii
