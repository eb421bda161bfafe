/*
 * Checks the character helpers mostly at their edges: the bytes just outside each accepted range,
 * bytes above 0x7F, and empty text. The tests are tables of input and expected result, traced per
 * row so that a failure names its case. Throughout, only ASCII letters have case and only ASCII
 * digits count as digits, whatever the locale.
 */
#include "platform/core/Ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace TovraneConnector::Platform::Ascii {
namespace {

TEST(Ascii, HexValueReadsBothCasesAndRefusesTheBytesAroundThem) {
  // '/' and ':' enclose the digits, '@' and 'G' the capitals, '`' and 'g' the small letters. The
  // bytes from 0x80 up are negative where char is signed, so they would show a lookup that uses
  // char as an index.
  const std::pair<char, int> cases[] = {
      {'0', 0},  {'9', 9},   {'a', 10}, {'f', 15}, {'A', 10},    {'F', 15},
      {'/', -1}, {':', -1},  {'@', -1}, {'G', -1}, {'`', -1},    {'g', -1},
      {' ', -1}, {'\0', -1}, {'x', -1}, {'-', -1}, {'\xC3', -1}, {'\xFF', -1},
  };
  for (const auto& [c, expected] : cases) {
    // Going through unsigned char traces 0xC3 as 195 on every platform, not as -61 where char is
    // signed.
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c)));
    EXPECT_EQ(HexValue(c), expected);
  }
}

TEST(Ascii, EveryByteIsUnreservedExactlyWhenRfc3986SaysSo) {
  const std::string unreserved =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
  // The counter is an int because an unsigned char would wrap to 0 before reaching 256 and never
  // end the loop.
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    SCOPED_TRACE(byte);
    EXPECT_EQ(IsUnreserved(c), unreserved.find(c) != std::string::npos);
  }
}

TEST(Ascii, ToLowerLowersOnlyTheAsciiCapitals) {
  // '@' and '[' differ from '`' and '{' only in bit 0x20, the bit that separates the cases of a
  // letter, so setting it without a range check would fail here.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"HTTPS", "https"},
      {"Example.COM:8080", "example.com:8080"},
      {"@[`{", "@[`{"},                            // the neighbours of 'A'..'Z' and 'a'..'z'
      {"\xC3\x89T\xC3\x89", "\xC3\x89t\xC3\x89"},  // UTF-8 bytes stay as they are
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ToLower(text), expected);
  }
}

TEST(Ascii, CaseIsIgnoredForAsciiLettersAloneInNarrowAndWideText) {
  EXPECT_TRUE(EqualsIgnoringCase("Content-Type", "content-TYPE"));
  EXPECT_TRUE(EqualsIgnoringCase("", ""));
  EXPECT_FALSE(EqualsIgnoringCase("charset", "charse"));
  EXPECT_FALSE(EqualsIgnoringCase("@", "`"));                // 0x40 and 0x60 are no letters
  EXPECT_FALSE(EqualsIgnoringCase("\xC3\x89", "\xC3\xA9"));  // É and é in UTF-8
  EXPECT_TRUE(EqualsIgnoringCase(std::wstring_view(L"con"), L"CON"));
  EXPECT_FALSE(EqualsIgnoringCase(std::wstring_view(L"\u00C9"), L"\u00E9"));
  EXPECT_TRUE(StartsWithIgnoringCase(std::wstring_view(L"unc\\server"), L"UNC\\"));
  // The text is shorter than the prefix, so the answer must be false without reading past its end.
  EXPECT_FALSE(StartsWithIgnoringCase(std::wstring_view(L"UN"), L"UNC"));
}

TEST(Ascii, IsDigitsHoldsForOneOrMoreDigitsAlone) {
  const std::pair<const char*, bool> cases[] = {
      {"0", true},   {"0123456789", true}, {"", false},   {"+1", false},
      {"1a", false}, {" 1", false},        {"1 ", false}, {"\xD9\xA1", false},  // Arabic-Indic one
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(IsDigits(text), expected);
  }
}

TEST(Ascii, AppendHexWritesTheLowDigitsMostSignificantFirst) {
  struct Case {
    uint32_t value;
    int digits;
    HexCase letters;
    std::string expected;
  };
  // Short values are padded with zeros and long ones lose their high digits: 0x12345 in 4 digits
  // gives "2345".
  const Case cases[] = {
      {0x00, 2, HexCase::Upper, "00"},      {0x0F, 2, HexCase::Upper, "0F"},
      {0xAB, 2, HexCase::Lower, "ab"},      {0xFF, 2, HexCase::Upper, "FF"},
      {0x1234, 4, HexCase::Upper, "1234"},  {0xBEEF, 4, HexCase::Lower, "beef"},
      {0x12345, 4, HexCase::Upper, "2345"}, {0x7, 1, HexCase::Upper, "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // The leading x shows that the digits are appended and the existing text is kept.
    std::string out = "x";
    AppendHex(out, c.value, c.digits, c.letters);
    EXPECT_EQ(out, "x" + c.expected);
  }
}

TEST(Ascii, AppendUnicodeEscapeWritesFourUpperCaseDigits) {
  // 0xD83D is half of a surrogate pair and is written as it stands, one unit per call. The quote
  // also gets the long form, not a backslash and a quote.
  const std::pair<uint32_t, std::string> cases[] = {
      {0x00, "\\u0000"},   {0x1F, "\\u001F"},   {0x7F, "\\u007F"},
      {0xD83D, "\\uD83D"}, {0xFFFF, "\\uFFFF"}, {'"', "\\u0022"},
  };
  for (const auto& [unit, expected] : cases) {
    SCOPED_TRACE(expected);
    std::string out;
    AppendUnicodeEscape(out, unit);
    EXPECT_EQ(out, expected);
  }
}

}  // namespace
}  // namespace TovraneConnector::Platform::Ascii
