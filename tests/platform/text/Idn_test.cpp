#include "platform/text/Idn.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace TovraneConnector::Platform::Idn {
namespace {

struct NameCase {
  const char* name;
  std::optional<std::string> ascii;
};

TEST(NameToAscii, MapsInternationalNamesAndRefusesInvalidOnes) {
  const NameCase cases[] = {
      {"m\xC3\xBCnchen.example", "xn--mnchen-3ya.example"},
      {"M\xC3\x9CNCHEN.Example", "xn--mnchen-3ya.example"},  // mapped to lower case
      {"fa\xC3\x9F.de", "xn--fa-hia.de"},                    // non-transitional: sharp s stays
      {"\xE4\xBE\x8B\xE3\x81\x88.\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88", "xn--r8jz45g.xn--zckzah"},
      // full-width letters and an ideographic full stop
      {"\xEF\xBD\x85\xEF\xBD\x98\xE3\x80\x82\xEF\xBD\x83\xEF\xBD\x8F", "ex.co"},
      {"xn--mnchen-3ya.example", "xn--mnchen-3ya.example"},
      {"-m\xC3\xBCnchen-.example", "xn---mnchen--75a.example"},  // hyphens are not judged here
      {"xn--a.example", std::nullopt},                           // not valid punycode
      {"a\xEF\xBF\xBDz.example", std::nullopt},                  // U+FFFD is disallowed
      {"a\xFFz.example", std::nullopt},                          // not UTF-8
      {"\xD7\x90z.example", std::nullopt},                       // Hebrew and Latin in one label
      {"a\xE2\x80\x8Dz.example", std::nullopt},                  // a joiner outside its context
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NameToAscii(c.name), c.ascii);
  }
}

}  // namespace
}  // namespace TovraneConnector::Platform::Idn
