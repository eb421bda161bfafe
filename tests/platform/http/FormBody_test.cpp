#include "platform/http/FormBody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TovraneConnector::Platform::Http {
namespace {

TEST(FormBody, CredentialsFormIsTheEightyByteBody) {
  const RequestBody body = MakeFormBody({{"Username", ""},
                                         {"Password", ""},
                                         {"Cookies", "false"},
                                         {"ProductId", "00000000-0000-0000-0000-000000000000"}});
  EXPECT_EQ(body.ToBytes(),
            "Username=&Password=&Cookies=false&ProductId=00000000-0000-0000-0000-000000000000");
  EXPECT_EQ(body.Length(), 80u);
  EXPECT_EQ(body.ContentType(), "application/x-www-form-urlencoded");
}

TEST(FormBody, EncodesEverythingButUnreservedCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a+b"},
      {"*", "%2A"},
      {"+", "%2B"},
      {"%", "%25"},
      {"&=", "%26%3D"},
      {"\n", "%0A"},
      {"p@ss/w:rd", "p%40ss%2Fw%3Ard"},
      {"caf\xC3\xA9", "caf%C3%A9"},
      {"\xF0\x9F\x98\x80", "%F0%9F%98%80"},
      {"a\xFF", "a%EF%BF%BD"},  // ill-formed UTF-8 counts as U+FFFD
      {"", ""},
  };
  for (const auto& [input, expected] : cases) {
    SCOPED_TRACE(input);
    EXPECT_EQ(FormUrlEncode(input), expected);
  }
}

TEST(FormBody, EncodesNamesAsValuesAndJoinsInOrder) {
  EXPECT_EQ(MakeFormBody({{"a b", "1"}, {"", ""}, {"c", "~ *"}}).ToBytes(), "a+b=1&=&c=~+%2A");
  EXPECT_EQ(MakeFormBody({}).ToBytes(), "");
}

TEST(FormBody, FieldsOutliveTheTextsTheyWereMadeOf) {
  std::vector<FormField> fields;
  for (const char name : {'a', 'b'})
    fields.push_back({std::string(1, name), std::string(40, name)});
  EXPECT_EQ(MakeFormBody(fields).ToBytes(),
            "a=" + std::string(40, 'a') + "&b=" + std::string(40, 'b'));
}

}  // namespace
}  // namespace TovraneConnector::Platform::Http
