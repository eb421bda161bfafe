/*
 * Checks Trim and IsWhiteSpaceOnly against two tables of code points, one that must go from the
 * ends of a text and one that must stay, each turned into UTF-8 by Utf8. Further tests feed them
 * broken UTF-8 and empty text. The tests share only these constants and can run in any order.
 */
#include "platform/text/Text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Utf.h"

namespace TovraneConnector::Platform::Text {
namespace {

constexpr char32_t kWhiteSpace[] = {0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085,
                                    0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004,
                                    0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028,
                                    0x2029, 0x202F, 0x205F, 0x3000};

// Characters near the set, or white space in other definitions, that must stay.
constexpr char32_t kNotWhiteSpace[] = {0x0008, 0x000E, 0x001C, 0x001F, 0x0084, 0x00A1,
                                       0x180E, 0x200B, 0x200C, 0x200D, 0x2060, 0x2027,
                                       0x202A, 0x3001, 0xFEFF, 0xFFFD};

std::string Utf8(char32_t c) { return EncodeUtf8(std::u32string(1, c)); }

TEST(Trim, RemovesEachWhiteSpaceCharacterAtBothEndsOnly) {
  for (char32_t c : kWhiteSpace) {
    const std::string space = Utf8(c);
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<uint32_t>(c));
    // The single space between a and b must survive, and the doubled one in front shows that Trim
    // removes a whole run.
    EXPECT_EQ(Trim(space + space + "a" + space + "b" + space), "a" + space + "b");
    EXPECT_EQ(Trim(space), "");
    EXPECT_TRUE(IsWhiteSpaceOnly(space + " " + space));
  }
}

TEST(Trim, KeepsCharactersOutsideTheSet) {
  for (char32_t c : kNotWhiteSpace) {
    const std::string other = Utf8(c);
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<uint32_t>(c));
    EXPECT_EQ(Trim(" " + other + " "), other);
    EXPECT_FALSE(IsWhiteSpaceOnly(other));
  }
}

// Trim has to match whole encoded characters: a byte that merely occurs inside the encoding of a
// white space character is text. In the last case the leading E3 80 80 is a complete U+3000 and
// goes, while the E3 80 after it is cut short and stays.
TEST(Trim, TreatsInvalidBytesAsText) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {" \x85 ", "\x85"},            // U+0085's second byte alone
      {"\xA0", "\xA0"},              // U+00A0's second byte alone
      {"\xC2 ", "\xC2"},             // a truncated lead byte before a blank
      {"\x80\x80 x", "\x80\x80 x"},  // U+2000's continuation bytes without their lead
      {"x\xE2\x80", "x\xE2\x80"},    // U+2000 cut short at the end
      {"\xE3\x80\x80\xE3\x80", "\xE3\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.input));
    EXPECT_EQ(Trim(c.input), c.expected);
  }
}

TEST(Trim, EmptyTextIsWhiteSpaceOnly) {
  EXPECT_EQ(Trim(""), "");
  EXPECT_TRUE(IsWhiteSpaceOnly(""));
  // One full stop between two white space characters is enough to make the answer false.
  EXPECT_FALSE(IsWhiteSpaceOnly(" .\u3000"));
}

}  // namespace
}  // namespace TovraneConnector::Platform::Text
