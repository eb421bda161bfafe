// The child-process helper itself, driven through a small probe program so that each property
// of the run (separate streams, environment, working directory, arguments, exit status) can
// be seen on its own.
#include "tests/support/ConnectorProcess.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/Environment.h"
#include "tests/support/ProxyVariables.h"
#include "tests/support/ScopedEnvironment.h"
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

// The entries of `entries` whose name is `name`, as this system matches names.
std::vector<std::string> EntriesNamed(const std::vector<std::string>& entries,
                                      std::string_view name) {
  std::vector<std::string> named;
  std::copy_if(entries.begin(), entries.end(), std::back_inserter(named),
               [&](const std::string& e) { return SameVariableName(VariableName(e), name); });
  return named;
}

TEST(ChangedEnvironmentTest, AppliesTheChangesInOrderOverThisProcesssVariables) {
  struct Case {
    const char* what;
    std::vector<EnvironmentChange> changes;
    std::vector<std::string> expected;  // the entries named TOVRANE_CHANGED
  };
  const Case cases[] = {
      {"untouched", {}, {"TOVRANE_CHANGED=before"}},
      {"set", {{"TOVRANE_CHANGED", "after"}}, {"TOVRANE_CHANGED=after"}},
      {"set twice", {{"TOVRANE_CHANGED", "a"}, {"TOVRANE_CHANGED", "b"}}, {"TOVRANE_CHANGED=b"}},
      {"removed", {{"TOVRANE_CHANGED", std::nullopt}}, {}},
      {"removed, then set",
       {{"TOVRANE_CHANGED", std::nullopt}, {"TOVRANE_CHANGED", "again"}},
       {"TOVRANE_CHANGED=again"}},
      {"set, then removed", {{"TOVRANE_CHANGED", "x"}, {"TOVRANE_CHANGED", std::nullopt}}, {}},
      {"set empty", {{"TOVRANE_CHANGED", ""}}, {"TOVRANE_CHANGED="}},
      {"a longer name is another variable",
       {{"TOVRANE_CHANGED_NOT", std::nullopt}},
       {"TOVRANE_CHANGED=before"}},
  };
  ScopedEnvironment inherited;
  inherited.Set("TOVRANE_CHANGED", "before");
  inherited.Set("TOVRANE_KEPT", "1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> entries = ChangedEnvironment(false, c.changes);
    EXPECT_EQ(EntriesNamed(entries, "TOVRANE_CHANGED"), c.expected);
    EXPECT_EQ(EntriesNamed(entries, "TOVRANE_KEPT"), std::vector<std::string>{"TOVRANE_KEPT=1"});
  }
}

TEST(ChangedEnvironmentTest, LeavesOutEveryProxyVariableOnlyWhenAsked) {
  ScopedEnvironment inherited;
  for (const char* name : kProxyVariables) inherited.Set(name, "http://127.0.0.1:9");
  const std::vector<std::string> kept = ChangedEnvironment(false, {});
  const std::vector<std::string> left = ChangedEnvironment(true, {{"HTTP_PROXY", "set after"}});
  for (const char* name : kProxyVariables) {
    SCOPED_TRACE(name);
    EXPECT_EQ(EntriesNamed(kept, name).size(), 1u);
    if (SameVariableName(name, "HTTP_PROXY")) continue;
    EXPECT_EQ(EntriesNamed(left, name), std::vector<std::string>{});
  }
  EXPECT_EQ(EntriesNamed(left, "HTTP_PROXY"), std::vector<std::string>{"HTTP_PROXY=set after"});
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
