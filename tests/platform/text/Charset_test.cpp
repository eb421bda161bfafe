#include "platform/text/Charset.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Failure.h"
#include "tests/support/ExpectFailure.h"

namespace TovraneConnector::Platform::Charset {
namespace {

using namespace std::string_literals;

struct DecodeCase {
  std::string charset;
  std::string bytes;
  std::string expected;
};

TEST(DecodeToUtf8, DecodesUnicodeFamiliesAndSkipsTheirMark) {
  const DecodeCase cases[] = {
      {"utf-8", "\xEF\xBB\xBF{\"a\":\"\xC3\xA9\"}", "{\"a\":\"\xC3\xA9\"}"},
      {"UTF-8", "\xEF\xBB\xBF\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},  // only one mark is skipped
      {"Utf8",
       "a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"utf-16le",
       "\xFF\xFE"
       "A\0\xE9\0"s,
       "A\xC3\xA9"},
      {"UTF-16LE", "A\0=\xD8\0\xDE"s, "A\xF0\x9F\x98\x80"},
      {"utf-16be", "\xFE\xFF\0A\0\xE9"s, "A\xC3\xA9"},
      {"utf-16be", "\xD8\x3D\0A"s,
       "\xEF\xBF\xBD"
       "A"},  // unpaired surrogate
      {"utf-32le", "\xFF\xFE\0\0A\0\0\0"s, "A"},
      {"utf-32be", "\0\0\xFE\xFF\0\x01\xF6\0"s, "\xF0\x9F\x98\x80"},
      {"iso-8859-1", "caf\xE9 \xFF", "caf\xC3\xA9 \xC3\xBF"},
      {"us-ascii", "a\x80", "a\xEF\xBF\xBD"},
      {"utf-8", "", ""},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.charset + " " + testing::PrintToString(c.bytes));
    EXPECT_EQ(DecodeToUtf8(c.charset, c.bytes), c.expected);
  }
}

// Names without an order mean little-endian; the byte-order mark, when there is one, decides.
TEST(DecodeToUtf8, UnorderedUnicodeNamesAreLittleEndianUnlessMarked) {
  const std::string little16 = "A\0\xE9\0"s;
  const std::string big16 = "\0A\0\xE9"s;
  for (const std::string name : {"utf-16", "UTF16", "unicode", "ucs-2", "ISO-10646-UCS-2"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(DecodeToUtf8(name, little16), "A\xC3\xA9");
    EXPECT_EQ(DecodeToUtf8(name, "\xFF\xFE" + little16), "A\xC3\xA9");
    EXPECT_EQ(DecodeToUtf8(name, "\xFE\xFF" + big16), "A\xC3\xA9");
  }
  const std::string little32 = "A\0\0\0\0\xF6\x01\0"s;
  const std::string big32 = "\0\0\0A\0\x01\xF6\0"s;
  for (const std::string name : {"utf-32", "UTF32"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(DecodeToUtf8(name, little32), "A\xF0\x9F\x98\x80");
    EXPECT_EQ(DecodeToUtf8(name, "\xFF\xFE\0\0"s + little32), "A\xF0\x9F\x98\x80");
    EXPECT_EQ(DecodeToUtf8(name, "\0\0\xFE\xFF"s + big32), "A\xF0\x9F\x98\x80");
  }
  // Only a name that says big-endian reads unmarked bytes that way.
  EXPECT_EQ(DecodeToUtf8("utf-16be", big16), "A\xC3\xA9");
  EXPECT_EQ(DecodeToUtf8("UTF-32BE", big32), "A\xF0\x9F\x98\x80");
}

TEST(DecodeToUtf8, DecodesLegacyCharacterSetsThroughIcu) {
  const DecodeCase cases[] = {
      {"windows-1252", "\x80 caf\xE9 \x93q\x94",
       "\xE2\x82\xAC caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D"},
      {"Shift_JIS", "\x82\xA0\x83\x41", "\xE3\x81\x82\xE3\x82\xA2"},  // hiragana a, katakana a
      {"shift_jis",
       "a\xA0"
       "b",
       "a\xEF\xBF\xBD"
       "b"},                                  // unmapped byte
      {"shift_jis", "\x82", "\xEF\xBF\xBD"},  // truncated pair
      {"koi8-r", "\xC1\xC2", "\xD0\xB0\xD0\xB1"},
      {"gb18030",
       "\x84\x31\x95\x33"
       "a",
       "a"},  // its form of U+FEFF is the mark
      {"ISO-8859-15", "\xA4", "\xE2\x82\xAC"},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.charset + " " + testing::PrintToString(c.bytes));
    EXPECT_EQ(DecodeToUtf8(c.charset, c.bytes), c.expected);
  }
}

TEST(DecodeToUtf8, RejectsUnknownCharacterSetsByName) {
  for (const std::string name : {"x-no-such-charset", "", "utf-9"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Testing::FailsWith<InvalidCharacterSetFailure>([&] { DecodeToUtf8(name, "abc"); },
                                                               "\"" + name + "\""));
  }
}

}  // namespace
}  // namespace TovraneConnector::Platform::Charset
