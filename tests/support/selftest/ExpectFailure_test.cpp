/*
 * Tests the failure helpers on small lambdas that throw or return. FailsWith is checked through
 * the result it returns, so a mismatch can be examined without failing the test. FailureOf records
 * its mismatches as test failures, so those have to be intercepted.
 */
#include "tests/support/ExpectFailure.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace TovraneConnector::Testing {
namespace {

TEST(FailsWithTest, HoldsOnlyForTheKindWithTheText) {
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* fragment;
    bool holds;
    const char* explanation;  // part of the explanation where it does not hold
  };
  // In the last case the text does hold the fragment, so only the kind can make it fail.
  const Case cases[] = {
      {"the kind with the text", [] { throw std::invalid_argument("bad value 'x'"); }, "'x'", true,
       ""},
      {"the whole text", [] { throw std::invalid_argument("bad"); }, "bad", true, ""},
      {"nothing raised", [] {}, "", false, "no failure was raised"},
      {"another text", [] { throw std::invalid_argument("bad 'y'"); }, "'x'", false,
       "does not hold \"'x'\""},
      {"another kind", [] { throw std::runtime_error("bad 'x'"); }, "'x'", false, "another kind"},
  };
  for (const Case& c : cases) {
    // All cases share the checks below; the trace tells which one failed.
    SCOPED_TRACE(c.what);
    const ::testing::AssertionResult result = FailsWith<std::invalid_argument>(c.call, c.fragment);
    EXPECT_EQ(static_cast<bool>(result), c.holds) << result.message();
    EXPECT_NE(std::string(result.message()).find(c.explanation), std::string::npos)
        << result.message();
  }
  // A kind derived from the one asked for is of that kind.
  EXPECT_TRUE(FailsWith<std::logic_error>([] { throw std::invalid_argument("bad 'x'"); }, "'x'"));
}

TEST(FailureOfTest, GivesTheKindAndWholeTextOrRecordsWhatWentWrong) {
  // The length 3 keeps the NUL and the "b", which a plain C string would lose.
  const RaisedFailure raised = FailureOf<Platform::HttpClientFailure>(
      [] { throw Platform::ConnectionFailure(std::string("a\0b", 3)); });
  EXPECT_TRUE(raised.Is<Platform::ConnectionFailure>());
  // Is compares the exact type, while ofKind also accepts a derived one.
  EXPECT_FALSE(raised.Is<Platform::HttpClientFailure>());
  EXPECT_TRUE(raised.ofKind);
  EXPECT_EQ(raised.text, std::string("a\0b", 3));

  // The macro catches the recorded failure and passes only when there is exactly one, non-fatal,
  // holding this text.
  EXPECT_NONFATAL_FAILURE(FailureOf<Platform::HttpClientFailure>([] {}), "no failure was raised");
  EXPECT_NONFATAL_FAILURE(
      FailureOf<Platform::HttpClientFailure>([] { throw Platform::JsonFailure("bad"); }),
      "another kind");
}

}  // namespace
}  // namespace TovraneConnector::Testing
