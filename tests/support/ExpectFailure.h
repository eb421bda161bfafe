#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

namespace TovraneConnector::Testing {

// Whether `call` raises a failure of the kind `Kind` whose text holds `fragment`; the
// explanation says what happened otherwise (nothing raised, another kind, another text).
// Use: EXPECT_TRUE(FailsWith<JsonFailure>([&] { Read(text); }, "line 3, byte 1"));
template <class Kind, class Call>
::testing::AssertionResult FailsWith(Call&& call, std::string_view fragment) {
  try {
    std::forward<Call>(call)();
  } catch (const Kind& failure) {
    const std::string_view text = failure.what();
    if (text.find(fragment) != std::string_view::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the failure's text \"" << text << "\" does not hold \"" << fragment << "\"";
  } catch (const std::exception& other) {
    return ::testing::AssertionFailure() << "a failure of another kind (" << typeid(other).name()
                                         << ") was raised: " << other.what();
  }
  return ::testing::AssertionFailure() << "no failure was raised";
}

}  // namespace TovraneConnector::Testing
