/*
 * Checks that Guid reads a single text form in either case, writes it back in lower case, and
 * makes random values that survive the same parser.
 */
#include "platform/core/Guid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace TovraneConnector::Platform {
namespace {

TEST(Guid, ParsesOnlyTheHyphenatedFormAndWritesLowerCase) {
  const auto guid = Guid::Parse("0F8FAD5B-D9CB-469F-A165-70867728950E");
  ASSERT_TRUE(guid.has_value());
  EXPECT_EQ(guid->ToString(), "0f8fad5b-d9cb-469f-a165-70867728950e");
  EXPECT_EQ(Guid{}.ToString(), "00000000-0000-0000-0000-000000000000");

  // The last entry has the right length and number of hyphens, with one of them misplaced, so
  // counting alone would accept it.
  const char* refused[] = {
      "",
      "{0f8fad5b-d9cb-469f-a165-70867728950e}",
      "(0f8fad5b-d9cb-469f-a165-70867728950e)",
      "0f8fad5bd9cb469fa16570867728950e",
      " 0f8fad5b-d9cb-469f-a165-70867728950e",
      "0f8fad5b-d9cb-469f-a165-70867728950g",
      "0f8fad5b-d9cb-469f-a16570867728950e-",
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Guid::Parse(text).has_value());
  }
}

TEST(Guid, NewRandomGivesDistinctVersion4Values) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string text = Guid::NewRandom().ToString();
    // Index 14 is the first digit of the third group, after 8 + 1 + 4 + 1 characters; it holds the
    // version.
    EXPECT_EQ(text[14], '4');
    EXPECT_TRUE(Guid::Parse(text).has_value());
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
}  // namespace TovraneConnector::Platform
