#include "platform/text/Culture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/text/LocaleChild.h"

namespace TovraneConnector::Platform::Culture {
namespace {

std::string Probe(const std::string& locale, const std::vector<std::string>& args) {
  return Testing::RunUnderLocale(TOVRANE_CULTURE_PROBE, locale, args);
}

struct PrefixCase {
  std::string text;
  std::string prefix;
  bool expected;
};

// Runs every case in one child and compares the answers one by one.
void ExpectPrefixAnswers(const std::string& locale, const std::vector<PrefixCase>& cases) {
  std::vector<std::string> args = {"starts-with"};
  for (const PrefixCase& c : cases) {
    args.push_back(c.text);
    args.push_back(c.prefix);
  }
  const std::string answers = Probe(locale, args);
  ASSERT_EQ(answers.size(), cases.size()) << answers;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(locale + ": " + testing::PrintToString(cases[i].text) + " starts with " +
                 testing::PrintToString(cases[i].prefix));
    EXPECT_EQ(answers[i] == '1', cases[i].expected);
  }
}

TEST(CultureStartsWith, FollowsCollationNotCodeUnits) {
  const std::vector<PrefixCase> cases = {
      {"-", "-", true},
      {"--help", "-", true},
      {"x-", "-", false},
      {"", "-", false},
      {"\u00AD-x", "-", true},         // soft hyphen is ignorable
      {"\u200B--verbose", "-", true},  // so is a zero-width space
      {"\x01-", "-", true},            // and a control character
      {"-\u0301x", "-", false},        // the combining mark belongs to the hyphen
      {"\u2212"
       "5",
       "-", false},            // minus sign is another character
      {"\uFF0D", "-", false},  // fullwidth hyphen-minus differs in width
      {"112", "1", true},
      {"21", "1", false},
      {"\u00C9t\u00E9", "E", false},       // an accent is a difference
      {"E\u0301t\u00E9", "\u00C9", true},  // canonically equal spellings
      {"x", "", true},
      {"", "\u00AD", true},  // an ignorable prefix matches anything
  };
  ExpectPrefixAnswers("en_US.UTF-8", cases);
  ExpectPrefixAnswers("C", cases);
}

TEST(CultureStartsWith, AsksTheCultureForLetterContractions) {
  // Czech sorts "ch" as one letter, so "chyba" does not begin with "c" there.
  ExpectPrefixAnswers("cs_CZ.UTF-8", {{"chyba", "c", false}, {"cena", "c", true}});
  ExpectPrefixAnswers("en_US.UTF-8", {{"chyba", "c", true}});
}

TEST(CultureToLower, FollowsTheCasingRulesOfTheCulture) {
  struct Case {
    std::string locale;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"C", "PRIVATE", "private"},
      {"en_US.UTF-8", "PriVate", "private"},
      {"en_US.UTF-8", "\u00C9T\u00C9 \u0394", "\u00E9t\u00E9 \u03B4"},
      {"tr_TR.UTF-8", "PRIVATE", "pr\u0131vate"},
      {"tr_TR.UTF-8", "PR\u0130VATE", "private"},
      {"tr_TR.UTF-8", "private", "private"},
      {"az_AZ.UTF-8", "PrIvate", "pr\u0131vate"},
      {"de_DE.UTF-8", "PRIVATE", "private"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale + " " + c.text);
    EXPECT_EQ(Probe(c.locale, {"lower", c.text}), c.expected);
  }
}

TEST(CultureFormatInt32, LeadsNegativeValuesWithTheCulturesSign) {
  struct Case {
    std::string locale;
    std::string value;
    std::string expected;
  };
  const Case cases[] = {
      {"C", "-5", "-5"},
      {"en_US.UTF-8", "-2147483648", "-2147483648"},
      {"sv_SE.UTF-8", "-5",
       "\u2212"
       "5"},
      {"sv_SE.UTF-8", "-2147483648",
       "\u2212"
       "2147483648"},
      {"sv_SE.UTF-8", "1234567", "1234567"},  // no grouping
      {"fa_IR.UTF-8", "-12",
       "\u200E\u2212"
       "12"},  // ASCII digits, Persian sign
      {"fa_IR.UTF-8", "12", "12"},
      {"ar_EG.UTF-8", "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale + " " + c.value);
    EXPECT_EQ(Probe(c.locale, {"format", c.value}), c.expected);
  }
}

TEST(CultureFormatInt32, NonNegativeValuesArePlainDigits) {
  EXPECT_EQ(FormatInt32(0), "0");
  EXPECT_EQ(FormatInt32(200), "200");
  EXPECT_EQ(FormatInt32(2147483647), "2147483647");
}

TEST(CultureLoading, AsciiPathsNeverLoadIcu) {
  // The second figure shows that the check sees ICU once a negative number needs it.
  EXPECT_EQ(Probe("tr_TR.UTF-8", {"icu-use"}), "answers-ok 0 1");
}

}  // namespace
}  // namespace TovraneConnector::Platform::Culture
