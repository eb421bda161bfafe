#include "platform/http/AnswerText.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Failure.h"

namespace TovraneConnector::Platform::Http {
namespace {

TEST(AnswerText, CharsetParameterOfTheContentType) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"application/json; charset=utf-8", "utf-8"},
      {"application/json;charset=UTF-16LE", "UTF-16LE"},
      {"text/plain; CharSet = \"iso-8859-1\" ", "iso-8859-1"},
      {"text/plain; format=\"a;charset=x\"; charset=utf-8", "utf-8"},
      {"text/plain; charset=\"\"", "\"\""},  // two characters only: quotes stay
      {"text/plain; charset=", ""},
      {"application/json", std::nullopt},
      {"", std::nullopt},
      {"text/plain; mycharset=utf-8", std::nullopt},
  };
  for (const auto& [header, expected] : cases) {
    SCOPED_TRACE(header);
    EXPECT_EQ(CharsetOf(header), expected);
  }
}

TEST(AnswerText, WithoutCharsetTheByteOrderMarkDecides) {
  using namespace std::string_literals;
  const std::pair<std::string, std::string> cases[] = {
      {"\xEF\xBB\xBF{}"s, "{}"},
      {"\xFE\xFF\x00{\x00}"s, "{}"},
      {"\xFF\xFE{\x00}\x00"s, "{}"},
      {"\xFF\xFE\x00\x00{\x00\x00\x00}\x00\x00\x00"s, "{}"},
      {"{\"a\":\"\xC3\xA9\"}"s, "{\"a\":\"\xC3\xA9\"}"},
      {"\xFF{}"s, "\xEF\xBF\xBD{}"},
      {""s, ""},
  };
  for (const auto& [body, expected] : cases) {
    SCOPED_TRACE(body);
    EXPECT_EQ(DecodeAnswerText("application/json", body), expected);
  }
}

TEST(AnswerText, NamedCharsetWinsOverTheBytes) {
  // Latin-1 bytes read by their charset; the UTF-8 mark under an explicit UTF-8 is skipped.
  EXPECT_EQ(DecodeAnswerText("text/plain; charset=\"iso-8859-1\"", "caf\xE9"), "caf\xC3\xA9");
  EXPECT_EQ(DecodeAnswerText("application/json; charset=utf-8", "\xEF\xBB\xBF{}"), "{}");
  EXPECT_EQ(DecodeAnswerText("application/json; charset=utf-16be", std::string("\x00{\x00}", 4)),
            "{}");
  EXPECT_THROW(DecodeAnswerText("application/json; charset=no-such-set", "{}"),
               InvalidCharacterSetFailure);
}

}  // namespace
}  // namespace TovraneConnector::Platform::Http
