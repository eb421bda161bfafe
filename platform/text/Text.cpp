#include "platform/text/Text.h"

#include <array>

namespace TovraneConnector::Platform::Text {

namespace {

// The UTF-8 forms of the white space characters outside ASCII. Each begins with a lead
// byte, so a match at either end of a text is always a whole character.
constexpr std::array<std::string_view, 19> kWideWhiteSpace = {
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A",
    "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};

bool IsAsciiWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The length of the white space character at the start of `text` (or at its end), or 0.
size_t WhiteSpaceLength(std::string_view text, bool atEnd) {
  if (text.empty()) {
    return 0;
  }
  if (IsAsciiWhiteSpace(atEnd ? text.back() : text.front())) {
    return 1;
  }
  for (std::string_view space : kWideWhiteSpace) {
    if (atEnd ? text.ends_with(space) : text.starts_with(space)) {
      return space.size();
    }
  }
  return 0;
}

}  // namespace

std::string_view Trim(std::string_view text) {
  while (const size_t length = WhiteSpaceLength(text, false)) {
    text.remove_prefix(length);
  }
  while (const size_t length = WhiteSpaceLength(text, true)) {
    text.remove_suffix(length);
  }
  return text;
}

bool IsWhiteSpaceOnly(std::string_view text) { return Trim(text).empty(); }

}  // namespace TovraneConnector::Platform::Text
