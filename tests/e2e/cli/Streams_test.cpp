// Standard output and standard error as a host may leave them: a reader that has gone, and a
// non-blocking pipe that is full or fills up during the answer.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/standin/StandIn.h"
#include "tests/support/ConnectorProcess.h"
#include "tests/support/TempDirectory.h"

namespace TovraneConnector::Testing {
namespace {

using namespace std::chrono_literals;

// Long enough for the child to reach its first write while the pipe is still full.
constexpr auto kFullFor = 500ms;

// Each command runs with the reader gone on the stream that it writes to. The JSON answers and the
// plain failure line go to standard output, the screens to standard error.
TEST(StreamsTest, AWriteToAReaderThatHasGoneEndsWithExitCode1) {
  TempDirectory directory;
  // Nothing is ever written at this path, so the two commands that are given it must take their
  // failure branch.
  const std::string missing = (directory.Path() / "missing.json").string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool stdoutGone;
  };
  const Case cases[] = {
      // The answer's write fails, and so does the failure line that follows it.
      {"settings list", {"settings", "list"}, true},
      {"failure answer of fax create", {"fax", "create", "--job-settings", missing}, true},
      {"failure line of contact list", {"contact", "list", "--contact-settings", missing}, true},
      {"error screen", {"Fax"}, false},
      {"help screen", {"help"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions options;
    (c.stdoutGone ? options.stdoutPipe : options.stderrPipe).readerGone = true;
    const RunResult result = RunConnector(c.args, options);
    // A failure answer of fax create otherwise ends with 0, so the 1 in that case can only come
    // from the write that failed.
    EXPECT_EQ(result.exitCode, 1);
    // Both streams are joined, so a text that was diverted to the stream still being read would
    // fail the check too.
    EXPECT_EQ(result.stdoutBytes + result.stderrBytes, "");
  }
}

TEST(StreamsTest, AFullNonBlockingPipeIsWaitedForUntilItTakesTheWholeText) {
#ifdef _WIN32
  GTEST_SKIP() << "no non-blocking pipes on Windows: a host hands its child pipe handles that "
                  "block (their no-wait mode is a LAN Manager legacy that hosts do not set)";
#endif
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool onStdout;
  };
  const Case cases[] = {
      {"answer on standard output", {"settings", "list"}, true},
      {"screen on standard error", {"fax", "create", "--help"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A run with ordinary pipes supplies the expected bytes and exit code, so the case table need
    // not repeat the texts.
    const RunResult expected = RunConnector(c.args);
    RunOptions options;
    StreamOptions& pipe = c.onStdout ? options.stdoutPipe : options.stderrPipe;
    pipe.nonBlocking = true;
    // The pipe is full before the child starts and is read only after kFullFor, so the first write
    // finds no room. A child that gave up there would lose its text.
    pipe.startsFull = true;
    options.readAfter = kFullFor;
    const RunResult result = RunConnector(c.args, options);
    // Without this check two empty outputs would compare equal, and the case would pass without
    // having tested a write.
    EXPECT_FALSE((c.onStdout ? expected.stdoutBytes : expected.stderrBytes).empty());
    EXPECT_EQ(result.stdoutBytes, expected.stdoutBytes);
    EXPECT_EQ(result.stderrBytes, expected.stderrBytes);
    EXPECT_EQ(result.exitCode, expected.exitCode);
  }
}

// An answer many times the size of a pipe fills a non-blocking pipe while it is read.
TEST(StreamsTest, AnAnswerLargerThanANonBlockingPipeArrivesWhole) {
#ifdef _WIN32
  GTEST_SKIP() << "no non-blocking pipes on Windows: a host hands its child pipe handles that "
                  "block (their no-wait mode is a LAN Manager legacy that hosts do not set)";
#endif
  std::string contacts = "[";
  for (int i = 0; i < 5000; ++i) {
    if (i > 0) contacts += ",";
    // Adding 10000 keeps the counter at five digits, from 10000 to 14999, so the fax numbers are
    // distinct and equally long.
    contacts += R"({"Fax":"+1 555 01)" + std::to_string(10000 + i) +
                R"(","FirstName":"First","LastName":"Last )" + std::to_string(i) +
                R"(","CompanyName":"Company","Type":"Private"})";
  }
  contacts += "]";
  StandIn service;
  // A default answer serves both runs below, each of which asks for the list once.
  service.SetDefaultAnswer(StandInAnswer::Json(
      R"({"Status":true,"StatusCode":0,"Message":"OK","Data":)" + contacts + "}"));
  TempDirectory directory;
  directory.Write("contact.json", "{}");
  directory.Write("global.json", R"({"apiBaseUrl": ")" + service.Url("/REST") +
                                     R"(", "username": "u", "password": "p"})");
  const std::vector<std::string> args = {
      "contact", "list", "--contact-settings", "contact.json", "--global-settings", "global.json"};
  RunOptions options;
  options.workingDirectory = directory.Path();
  options.withoutProxy = true;
  const RunResult expected = RunConnector(args, options);
  // The bound is 524288 bytes, which 5000 contacts exceed once each prints as about 105 bytes. A
  // shorter answer might not fill the pipe, so the test stops here.
  ASSERT_GT(expected.stdoutBytes.size(), 8u * 65536u);
  ASSERT_TRUE(expected.stdoutBytes.ends_with("  }\r\n]\r\n"));

  options.stdoutPipe.nonBlocking = true;
  const RunResult result = RunConnector(args, options);
  EXPECT_EQ(result.stdoutBytes.size(), expected.stdoutBytes.size());
  // Comparing inside EXPECT_TRUE keeps a failure from printing two texts of over 512 KiB; the size
  // check above already shows how many bytes are missing.
  EXPECT_TRUE(result.stdoutBytes == expected.stdoutBytes);
  EXPECT_EQ(result.stderrBytes, "");
  EXPECT_EQ(result.exitCode, 0);
}

}  // namespace
}  // namespace TovraneConnector::Testing
