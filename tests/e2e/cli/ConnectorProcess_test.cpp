// The child-process helper itself, driven through /bin/sh so that each property of the run
// (separate streams, environment, working directory, exit status) can be seen on its own.
#include "tests/support/ConnectorProcess.h"

#include <gtest/gtest.h>

#include "tests/support/TempDirectory.h"

namespace TovraneConnector::Testing {
namespace {

RunResult Shell(const std::string& script, RunOptions options = {}) {
  options.executable = "/bin/sh";
  return RunConnector({"-c", script}, options);
}

TEST(RunConnectorTest, KeepsStreamsApartAndReportsExitStatus) {
  const RunResult result = Shell("printf 'out\\r\\n'; printf 'err' >&2; exit 3");
  EXPECT_EQ(result.stdoutBytes, "out\r\n");
  EXPECT_EQ(result.stderrBytes, "err");
  EXPECT_EQ(result.exitCode, 3);
}

TEST(RunConnectorTest, DrainsBothStreamsWhenEachExceedsAPipeBuffer) {
  // 1 MiB on each stream, written alternately: a reader that waits on one stream only
  // would block the child forever.
  const RunResult result = Shell(
      "i=0; while [ $i -lt 16 ]; do head -c 65536 /dev/zero; head -c 65536 /dev/zero >&2;"
      " i=$((i+1)); done");
  EXPECT_EQ(result.stdoutBytes.size(), 16u * 65536u);
  EXPECT_EQ(result.stderrBytes.size(), 16u * 65536u);
  EXPECT_EQ(result.exitCode, 0);
}

TEST(RunConnectorTest, AppliesEnvironmentChangesAndWorkingDirectory) {
  TempDirectory directory;
  directory.Write("sub/marker.txt", "here");
  RunOptions options;
  options.workingDirectory = directory.Path() / "sub";
  options.environment = {{"TOVRANE_SET", "tr_TR.UTF-8"}, {"HOME", std::nullopt}};
  const RunResult result =
      Shell("printf '%s|%s|' \"$TOVRANE_SET\" \"${HOME-unset}\"; cat marker.txt", options);
  EXPECT_EQ(result.stdoutBytes, "tr_TR.UTF-8|unset|here");
  EXPECT_EQ(result.exitCode, 0);
}

TEST(RunConnectorTest, ReportsTheSignalThatEndedTheChild) {
  EXPECT_EQ(Shell("kill -9 $$").exitCode, -9);
}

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
