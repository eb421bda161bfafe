#include "platform/core/Utf.h"

#include <gtest/gtest.h>

#include <string>

namespace TovraneConnector::Platform {
namespace {

struct SanitizeCase {
  std::string input;
  std::string expected;
};

TEST(Utf8, SanitizeReplacesEachMaximalInvalidSubpart) {
  const std::string fffd = "\xEF\xBF\xBD";
  const SanitizeCase cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // U+1F600 stays
      {"a\xFF"
       "b",
       "a" + fffd + "b"},
      {"\xC3", fffd},                                   // truncated two-byte form
      {"\xE2\x82", fffd},                               // truncated three-byte form is one subpart
      {"\xED\xA0\x80", fffd + fffd + fffd},             // an encoded surrogate: three bad bytes
      {"\xC0\xAF", fffd + fffd},                        // overlong form
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {fffd, fffd},                                     // a real U+FFFD is kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(SanitizeUtf8(c.input), c.expected);
    EXPECT_EQ(EncodeUtf8(DecodeUtf8(c.input)), c.expected);
  }
}

TEST(Utf8, EncodesSurrogatesAndOutOfRangeAsReplacement) {
  EXPECT_EQ(EncodeUtf8(std::u32string{0xD800, U'x', 0x110000}), "\xEF\xBF\xBDx\xEF\xBF\xBD");
}

TEST(Utf16And32, DecodeBothByteOrdersAndReplaceFaults) {
  EXPECT_EQ(Utf16ToUtf8(std::string("\x00"
                                    "A\x00\xE9",
                                    4),
                        true),
            "A\xC3\xA9");
  EXPECT_EQ(Utf16ToUtf8(std::string("A\x00\xE9\x00", 4), false), "A\xC3\xA9");
  // A surrogate pair, then an unpaired high surrogate, then an odd trailing byte.
  EXPECT_EQ(Utf16ToUtf8(std::string("\x3D\xD8\x00\xDE\x3D\xD8"
                                    "A\x00"
                                    "x",
                                    9),
                        false),
            "\xF0\x9F\x98\x80\xEF\xBF\xBD"
            "A\xEF\xBF\xBD");
  EXPECT_EQ(Utf32ToUtf8(std::string("\x00\xF6\x01\x00", 4), false), "\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf32ToUtf8(std::string("\x00\x01\xF6\x00\x00\x11\x00\x00\x00", 9), true),
            "\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace TovraneConnector::Platform
