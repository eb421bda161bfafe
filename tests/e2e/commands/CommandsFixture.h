#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/standin/StandIn.h"
#include "tests/support/ConnectorProcess.h"
#include "tests/support/TempDirectory.h"

// The connector run as the host runs it, against a loopback stand-in of the fax service.
namespace TovraneConnector::Testing {

// The lines joined, each followed by CR LF, as the connector prints them.
inline std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) text.append(line).append("\r\n");
  return text;
}

inline const std::string kFailureHead = Lines({
                                                  "{",
                                                  R"(  "code": 1,)",
                                                  R"(  "success": false,)",
                                                  R"(  "result": null,)",
                                              })
                                            .append(R"(  "message": ")");
inline const std::string kFailureTail = Lines({R"(")", "}"});

// The failure answer whose message, as the JSON writer prints it, is `message`.
inline std::string FailureBlock(std::string_view message) {
  return kFailureHead + std::string(message) + kFailureTail;
}

// The printed message when `output` is exactly one failure answer, else nothing.
inline std::optional<std::string> FailureMessage(const std::string& output) {
  if (!output.starts_with(kFailureHead) || !output.ends_with(kFailureTail) ||
      output.size() < kFailureHead.size() + kFailureTail.size()) {
    return std::nullopt;
  }
  return output.substr(kFailureHead.size(),
                       output.size() - kFailureHead.size() - kFailureTail.size());
}

// What a failure answer's message must be: the whole printed text after "Tovrane Error: ",
// or, where the text is the platform's own wording, parts that it must hold.
struct ExpectedMessage {
  std::optional<std::string> whole;
  std::vector<std::string> parts;
};

inline ExpectedMessage Whole(std::string text) { return {std::move(text), {}}; }
inline ExpectedMessage Containing(std::vector<std::string> parts = {}) {
  return {std::nullopt, std::move(parts)};
}

// Checks that `output` is exactly one failure answer with that message.
inline void ExpectFailureAnswer(const std::string& output, const ExpectedMessage& expected) {
  if (expected.whole) {
    EXPECT_EQ(output, FailureBlock("Tovrane Error: " + *expected.whole));
    return;
  }
  const std::optional<std::string> message = FailureMessage(output);
  ASSERT_TRUE(message) << "not a failure answer:\n" << output;
  ASSERT_TRUE(message->starts_with("Tovrane Error: ")) << *message;
  const std::string text = message->substr(15);
  EXPECT_FALSE(text.empty()) << "the failure's text is missing";
  EXPECT_EQ(text.find_first_of("\r\n\""), std::string::npos) << text;
  for (const std::string& part : expected.parts) {
    EXPECT_NE(text.find(part), std::string::npos) << text;
  }
}

// An answer that sends the request to `location` again, method and body unchanged (307 or
// 308).
inline StandInAnswer RepeatAt(int status, std::string location) {
  StandInAnswer answer;
  answer.status = status;
  answer.reason = "Moved";
  answer.headers = {{"Location", std::move(location)}};
  return answer;
}

// The connection closed as soon as the request has arrived, with no answer at all.
inline StandInAnswer ClosedWithoutAnswer() { return StandInAnswer::Raw(""); }

// The run wrote nothing to standard error and ended with `exitCode`.
inline void ExpectEnded(const RunResult& result, int exitCode) {
  EXPECT_EQ(result.stderrBytes, "");
  EXPECT_EQ(result.exitCode, exitCode);
}

class CommandsTest : public ::testing::Test {
 protected:
  // Runs the connector in the fixture's directory, so relative paths are looked up there,
  // with no proxy between it and the stand-in.
  RunResult Run(const std::vector<std::string>& args) const {
    RunOptions options;
    options.workingDirectory = directory_.Path();
    options.withoutProxy = true;
    return RunConnector(args, options);
  }

  // The request count went up by exactly one, for `target`.
  void ExpectOneRequestSince(size_t before, std::string_view target) const {
    ExpectRequestsSince(before, 1, target);
  }

  // The request count went up by exactly `count`, each for `target`.
  void ExpectRequestsSince(size_t before, size_t count, std::string_view target) const {
    const std::vector<RecordedRequest> requests = service_.Requests();
    ASSERT_EQ(requests.size(), before + count);
    for (size_t i = before; i < requests.size(); ++i) EXPECT_EQ(requests[i].target, target);
  }

  // Writes `content` to `name` in the fixture's directory; returns `name`.
  std::string Write(const std::string& name, std::string_view content) const {
    directory_.Write(name, content);
    return name;
  }

  // A global settings document whose service is the stand-in (or `apiBaseUrl`).
  std::string GlobalSettings(std::optional<std::string> apiBaseUrl = std::nullopt) const {
    return R"({"apiBaseUrl": ")" + apiBaseUrl.value_or(service_.Url("/REST")) +
           R"(", "username": "demo", "password": "secret", )"
           R"("productId": "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0", "csid": "Demo", )"
           R"("coverPage": false})";
  }

  TempDirectory directory_;
  StandIn service_;
};

}  // namespace TovraneConnector::Testing
