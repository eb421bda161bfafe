/*
 * Checks name joining, digit filtering and the removal of leading characters against tables of
 * inputs and expected results. Each test walks its table and puts the inputs into a SCOPED_TRACE,
 * so that a failing row can be told from its neighbours. Functions that return a Text are expected
 * to keep absent and empty apart: absent stays absent, empty stays empty.
 */
#include "service/StringHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TovraneConnector::StringHelper {
namespace {

using Models::Text;

// The quotes make an empty text ('') look different from an absent one in a failure message.
std::string Show(const Text& text) { return text ? "'" + *text + "'" : "absent"; }

TEST(FormatPersonName, TrimsAndJoinsTheNamesThatAreThere) {
  struct Case {
    Text first;
    Text last;
    std::string expected;
  };
  // The joining blank is expected only when both names still hold something after trimming. Blanks
  // inside a name stay, and Unicode blanks such as U+3000 are trimmed like ASCII ones.
  const Case cases[] = {
      {" first ", "last ", "first last"},
      {std::nullopt, " last", "last"},
      {"first", "   ", "first"},
      {"a  b", "c", "a  b c"},
      {std::nullopt, std::nullopt, ""},
      {"\u3000\t", "\u00A0Smith\u2029", "Smith"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.first) + ", " + Show(c.last));
    EXPECT_EQ(FormatPersonName(c.first, c.last), c.expected);
  }
}

struct TextCase {
  Text input;
  Text expected;
};

TEST(StripNonNumeric, KeepsOnlyAsciiDigits) {
  const TextCase cases[] = {
      {"x1y2", "12"},
      {"abc", ""},
      {"+1 (555) 010-9999", "15550109999"},
      {"\uFF11\u0662"
       "3\u00B9",
       "3"},  // fullwidth, Arabic-Indic and superscript digits
      {"", ""},
      {std::nullopt, std::nullopt},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(Show(c.input));
    EXPECT_EQ(StripNonNumeric(c.input), c.expected);
  }
}

TEST(StripLeadingChars, TrimsOnceThenRemovesSetCharactersInPasses) {
  struct Case {
    Text input;
    std::u32string chars;
    Text expected;
  };
  // Blanks go first and once: "  11 12" becomes "11 12", then " 12", whose new leading blank
  // stays. The order of the set does not matter: "1012" gives "2" for both "10" and "01".
  const Case cases[] = {
      {"  11 12", U"1", " 12"}, {" 1", U"1", ""},
      {"   ", U"1", ""},        {"211", U"1", "211"},
      {"1012", U"10", "2"},     {"1012", U"01", "2"},
      {"0110", U"1", "0110"},   {" 12 ", U"", "12"},
      {"", U"1", ""},           {std::nullopt, U"1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.input) + " set of " + std::to_string(c.chars.size()));
    EXPECT_EQ(StripLeadingChars(c.input, c.chars), c.expected);
  }
}

TEST(CleanPhoneNumber, LeavesTheDigitsWithoutLeadingOnes) {
  // Digits are filtered before the ones are removed: "11-0-1" becomes "1101", then "01". The last
  // 1 stays because a 0 stands before it.
  const TextCase cases[] = {
      {"1 (2) 3-4", "234"}, {"11-0-1", "01"}, {"0 1 1", "011"}, {"111", ""},
      {"   ", ""},          {"fax", ""},      {"", ""},         {std::nullopt, std::nullopt},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(Show(c.input));
    EXPECT_EQ(CleanPhoneNumber(c.input), c.expected);
  }
}

}  // namespace
}  // namespace TovraneConnector::StringHelper
