// The child-process helper itself, driven through a small probe program so that each property
// of the run (separate streams, environment, working directory, arguments, exit status) can
// be seen on its own.
#include "tests/support/ConnectorProcess.h"

#include <gtest/gtest.h>

#include "tests/standin/ScopedEnvironment.h"
#include "tests/support/TempDirectory.h"

namespace TovraneConnector::Testing {
namespace {

RunResult Child(const std::vector<std::string>& args, RunOptions options = {}) {
  options.executable = TOVRANE_CHILD_PROBE;
  return RunConnector(args, options);
}

TEST(RunConnectorTest, KeepsStreamsApartAndReportsExitStatus) {
  const RunResult result = Child({"streams"});
  EXPECT_EQ(result.stdoutBytes, "out\r\n");
  EXPECT_EQ(result.stderrBytes, "err");
  EXPECT_EQ(result.exitCode, 3);
}

TEST(RunConnectorTest, DrainsBothStreamsWhenEachExceedsAPipeBuffer) {
  // 1 MiB on each stream, written alternately: a reader that waits on one stream only
  // would block the child forever.
  const RunResult result = Child({"flood"});
  EXPECT_EQ(result.stdoutBytes, std::string(16 * 65536, '\0'));
  EXPECT_EQ(result.stderrBytes, std::string(16 * 65536, '\0'));
  EXPECT_EQ(result.exitCode, 0);
}

TEST(RunConnectorTest, AppliesEnvironmentChangesAndWorkingDirectory) {
  ScopedEnvironment inherited;
  inherited.Set("TOVRANE_INHERITED", "kept");
  inherited.Set("TOVRANE_REMOVED", "there");
  TempDirectory directory;
  directory.Write("sub/marker.txt", "here");
  RunOptions options;
  options.workingDirectory = directory.Path() / "sub";
#ifdef _WIN32
  // Windows matches variable names without regard to case.
  const std::string removed = "tovrane_removed";
#else
  const std::string removed = "TOVRANE_REMOVED";
#endif
  options.environment = {{"TOVRANE_SET", "tr_TR.UTF-8"}, {removed, std::nullopt}};
  const RunResult result =
      Child({"show", "TOVRANE_SET", "TOVRANE_INHERITED", "TOVRANE_REMOVED"}, options);
  EXPECT_EQ(result.stdoutBytes, "tr_TR.UTF-8|kept|unset|here");
  EXPECT_EQ(result.exitCode, 0);
}

TEST(RunConnectorTest, PassesEveryArgumentUnchanged) {
  // Blanks, quotes and backslashes in every position that the Windows quoting rules treat
  // differently, and text beyond ASCII.
  const std::vector<std::string> arguments = {
      "plain",
      "",
      "two words",
      "tab\there",
      "line\nbreak",
      "\"quoted\"",
      "a\\b",
      "a\\\\b",
      "trailing\\",
      "trailing blank\\",
      "\\\"",
      "a\\\\\"b c",
      "--x=\"y\"",
      "\\\\server\\x",
      "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80",
  };
  std::vector<std::string> request = {"args"};
  std::string expected;
  for (const std::string& argument : arguments) {
    request.push_back(argument);
    expected += argument + '\0';
  }
  const RunResult result = Child(request);
  EXPECT_EQ(result.stdoutBytes, expected);
  EXPECT_EQ(result.exitCode, 0);
}

#ifndef _WIN32
// A Windows process has no signals: its end is always an exit code.
TEST(RunConnectorTest, ReportsTheSignalThatEndedTheChild) {
  EXPECT_EQ(Child({"kill"}).exitCode, -9);
}
#endif

TEST(TempDirectoryTest, RemovesItsTreeWhenItGoes) {
  std::filesystem::path kept;
  {
    TempDirectory directory;
    kept = directory.Path();
    EXPECT_EQ(directory.Write("a/b.json", "{}"), kept / "a/b.json");
    EXPECT_TRUE(std::filesystem::is_regular_file(kept / "a/b.json"));
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

}  // namespace
}  // namespace TovraneConnector::Testing
