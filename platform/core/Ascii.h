#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// ASCII helpers shared by the text layouts (JSON, addresses, form bodies, GUIDs, HTTP names)
// and the Windows path rules. None of them depends on a locale.
namespace TovraneConnector::Platform::Ascii {

inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";
inline constexpr char kLowerHexDigits[] = "0123456789abcdef";

enum class HexCase { Upper, Lower };

// The character classes and case rules below take narrow and wide characters alike (file
// paths on Windows are UTF-16); every character outside ASCII is in no class and has no case.
template <class Char>
concept Character = std::is_integral_v<Char>;

template <Character Char>
constexpr bool IsDigit(Char c) {
  return c >= '0' && c <= '9';
}

template <Character Char>
constexpr bool IsAlpha(Char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Whether `text` is one or more decimal digits and nothing else.
constexpr bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit<char>);
}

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

// 'A' to 'Z' lowered; every other character, UTF-8 bytes included, as it is.
template <Character Char>
constexpr Char ToLower(Char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c + ('a' - 'A')) : c;
}

// Whether `a` and `b` are equal once their ASCII letters are lowered.
template <Character Char>
constexpr bool EqualsIgnoringCase(std::basic_string_view<Char> a,
                                  std::type_identity_t<std::basic_string_view<Char>> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](Char x, Char y) { return ToLower(x) == ToLower(y); });
}

// How HTTP compares header and parameter names, and IANA character set names compare.
constexpr bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return EqualsIgnoringCase<char>(a, b);
}

// Whether `text` starts with `prefix` once their ASCII letters are lowered.
template <Character Char>
constexpr bool StartsWithIgnoringCase(std::basic_string_view<Char> text,
                                      std::type_identity_t<std::basic_string_view<Char>> prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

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
