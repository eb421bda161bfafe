#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "platform/core/Failure.h"

namespace TovraneConnector::Testing {

// What a call raised: the failure's exact kind and its whole text (NUL bytes included).
struct RaisedFailure {
  // typeid(void) when the call raised nothing.
  std::type_index kind = typeid(void);
  std::string text;
  // Whether it is of the kind asked for or of one derived from it.
  bool ofKind = false;

  template <class Kind>
  bool Is() const {
    return kind == typeid(Kind);
  }
};

// Runs `call` and catches what it raises; `Kind` is narrower than std::exception.
template <class Kind, class Call>
RaisedFailure CatchFailure(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const Kind& failure) {
    return {typeid(failure), std::string(Platform::FailureText(failure)), true};
  } catch (const std::exception& other) {
    return {typeid(other), std::string(Platform::FailureText(other)), false};
  }
  return {};
}

// Whether `call` raises a failure of the kind `Kind` whose text holds `fragment`; the
// explanation says what happened otherwise (nothing raised, another kind, another text).
// Use: EXPECT_TRUE(FailsWith<JsonFailure>([&] { Read(text); }, "line 3, byte 1"));
template <class Kind, class Call>
::testing::AssertionResult FailsWith(Call&& call, std::string_view fragment) {
  const RaisedFailure raised = CatchFailure<Kind>(std::forward<Call>(call));
  if (raised.kind == typeid(void)) return ::testing::AssertionFailure() << "no failure was raised";
  if (!raised.ofKind) {
    return ::testing::AssertionFailure() << "a failure of another kind (" << raised.kind.name()
                                         << ") was raised: " << raised.text;
  }
  if (raised.text.find(fragment) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the failure's text \"" << raised.text << "\" does not hold \"" << fragment << "\"";
}

// The failure that `call` raises, for tests that check more of it than one fragment of its
// text. Records a test failure when the call raises nothing or a failure not of `Kind`.
// Use: const RaisedFailure f = FailureOf<HttpClientFailure>([&] { Post(url); });
//      EXPECT_EQ(f.text.find("secret"), std::string::npos) << f.text;
template <class Kind, class Call>
RaisedFailure FailureOf(Call&& call) {
  RaisedFailure raised = CatchFailure<Kind>(std::forward<Call>(call));
  if (raised.kind == typeid(void)) {
    ADD_FAILURE() << "no failure was raised";
  } else if (!raised.ofKind) {
    ADD_FAILURE() << "a failure of another kind (" << raised.kind.name()
                  << ") was raised: " << raised.text;
  }
  return raised;
}

}  // namespace TovraneConnector::Testing
