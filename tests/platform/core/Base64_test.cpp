/*
 * Checks EncodeBase64 on each padding length and on bytes that reach both ends of the alphabet.
 */
#include "platform/core/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace TovraneConnector::Platform {
namespace {

TEST(Base64, EncodesTheTestVectorsOfRfc4648) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [input, expected] : cases) {
    SCOPED_TRACE(input);
    EXPECT_EQ(EncodeBase64(input), expected);
  }
}

TEST(Base64, UsesTheWholeAlphabetOnHighBytes) {
  EXPECT_EQ(EncodeBase64("\xC3\xA9.pdf"), "w6kucGRm");
  // The length is given because the literal contains a zero byte. The first three bytes split into
  // four sixes of 62, the '+'; the last three into 0, 1, 2, 3.
  EXPECT_EQ(EncodeBase64(std::string("\xFB\xEF\xBE\x00\x10\x83", 6)), "++++ABCD");
  EXPECT_EQ(EncodeBase64("\xFF\xFF\xFF"), "////");
}

}  // namespace
}  // namespace TovraneConnector::Platform
