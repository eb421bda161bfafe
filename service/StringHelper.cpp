/*
 * Cleans names and phone numbers of contacts. A number passes through two steps: its ASCII digits
 * are collected, then leading 1s are removed by the general prefix stripper, which works on whole
 * UTF-8 characters.
 */
#include "service/StringHelper.h"

#include <array>
#include <string_view>

#include "platform/core/Utf.h"
#include "platform/text/Culture.h"
#include "platform/text/Text.h"

namespace TovraneConnector::StringHelper {

namespace {

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The number of bytes of the first character of a non-empty UTF-8 text: a lead byte with the
// continuation bytes that follow it (at most three), or one stray byte.
size_t FirstCharacterLength(std::string_view text) {
  // For the bytes C3 A9 31 the loop takes A9 and stops at 31, which gives 2.
  size_t length = 1;
  if (static_cast<unsigned char>(text[0]) >= 0xC0) {
    while (length < text.size() && length < 4 && IsContinuationByte(text[length])) {
      ++length;
    }
  }
  return length;
}

}  // namespace

std::string FormatPersonName(const Models::Text& firstName, const Models::Text& lastName) {
  const std::string_view first = firstName ? Platform::Text::Trim(*firstName) : "";
  const std::string_view last = lastName ? Platform::Text::Trim(*lastName) : "";
  if (first.empty()) {
    return std::string(last);
  }
  if (last.empty()) {
    return std::string(first);
  }
  std::string name(first);
  name += ' ';
  name += last;
  return name;
}

Models::Text CleanPhoneNumber(const Models::Text& phoneNum) {
  if (!phoneNum || phoneNum->empty()) {
    return phoneNum;
  }
  // Digits have to be collected first, or a leading "+" would hide the 1: "+1 (555) 0100" becomes
  // "15550100" and then "5550100".
  return StripLeading1(StripNonNumeric(phoneNum));
}

Models::Text StripNonNumeric(const Models::Text& input) {
  if (!input || input->empty()) {
    return input;
  }
  // Bytes of characters beyond ASCII are never ASCII digits in UTF-8.
  std::string digits;
  for (char c : *input) {
    if (c >= '0' && c <= '9') {
      digits += c;
    }
  }
  // A text without digits gives an empty text, not an absent one.
  return digits;
}

Models::Text StripLeading1(const Models::Text& input) {
  if (!input || input->empty()) {
    return input;
  }
  static constexpr std::array<char32_t, 1> kOne = {U'1'};
  return StripLeadingChars(input, kOne);
}

Models::Text StripLeadingChars(const Models::Text& input, std::span<const char32_t> chars) {
  if (!input || input->empty()) {
    return input;
  }
  std::string_view rest = Platform::Text::Trim(*input);
  bool removed = true;
  // Passes repeat because one removal can expose another match. With the set {1, 0}, "015" loses
  // its 0 in the first pass and its 1 in the second.
  while (removed && !rest.empty()) {
    removed = false;
    for (char32_t c : chars) {
      // An earlier match in this pass may have used up the text, and FirstCharacterLength needs at
      // least one byte.
      if (rest.empty()) {
        break;
      }
      if (Platform::Culture::StartsWith(rest, Platform::EncodeUtf8(std::u32string(1, c)))) {
        // The culture's test may match a character whose bytes differ from those of `c`, so the
        // length is measured on the text itself.
        rest.remove_prefix(FirstCharacterLength(rest));
        removed = true;
      }
    }
  }
  return std::string(rest);
}

}  // namespace TovraneConnector::StringHelper
