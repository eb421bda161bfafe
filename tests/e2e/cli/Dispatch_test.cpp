// How a run that got past the parser ends: standard output, standard error and exit code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ConnectorProcess.h"
#include "tests/support/TempDirectory.h"

namespace TovraneConnector::Testing {
namespace {

TEST(DispatchTest, ACommandThatRunsToItsEndExitsWith0WhateverItPrinted) {
  TempDirectory directory;
  // The directory is new and nothing is written to it, so this path is certain to name no file.
  const std::string missing = (directory.Path() / "missing.json").string();
  {
    SCOPED_TRACE("info list with neither switch prints nothing");
    const RunResult result = RunConnector({"info", "list"});
    EXPECT_EQ(result.stdoutBytes, "");
    EXPECT_EQ(result.stderrBytes, "");
    EXPECT_EQ(result.exitCode, 0);
  }
  {
    SCOPED_TRACE("fax create guards its reads and prints a failure answer");
    // Both options name the missing file, so the outcome does not depend on which one is read
    // first.
    const RunResult result =
        RunConnector({"fax", "create", "--job-settings", missing, "--global-settings", missing});
    // The failure answer is a single object, and the exit code stays 0: a caller has to look at
    // "success" to notice the failure.
    EXPECT_TRUE(result.stdoutBytes.starts_with("{")) << result.stdoutBytes;
    EXPECT_NE(result.stdoutBytes.find("\"success\": false"), std::string::npos);
    EXPECT_EQ(result.stderrBytes, "");
    EXPECT_EQ(result.exitCode, 0);
  }
}

TEST(DispatchTest, AFailureEscapingTheCommandIsItsBareTextAndExitCode1) {
  // contact list reads its contact settings file outside its guard.
  TempDirectory directory;
  const std::string missing = (directory.Path() / "missing.json").string();
  const RunResult result = RunConnector({"contact", "list", "--contact-settings", missing});
  // The text goes to standard output without the failure's kind, followed by CRLF. The parser's
  // own screens go to standard error instead.
  EXPECT_EQ(result.stdoutBytes, "Cannot Find Contact Settings File: " + missing + "\r\n");
  EXPECT_EQ(result.stderrBytes, "");
  EXPECT_EQ(result.exitCode, 1);
}

}  // namespace
}  // namespace TovraneConnector::Testing
