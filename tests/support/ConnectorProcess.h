#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Runs the built connector as a child process, the way the host application does, and hands
// back what it wrote and how it ended.
namespace TovraneConnector::Testing {

struct RunOptions {
  // The executable to start; empty means the connector of this build.
  std::filesystem::path executable;
  // The child's working directory; absent means the test's own.
  std::optional<std::filesystem::path> workingDirectory;
  // Changes to the inherited environment, applied in order: a value sets the variable, an
  // absent value removes it (e.g. {"LC_ALL", std::nullopt}, {"LANG", "tr_TR.UTF-8"}).
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  // Removes every proxy variable (kProxyVariables) from the inherited environment before the
  // changes above, so that no proxy of the machine stands between the child and a loopback
  // service.
  bool withoutProxy = false;
};

struct RunResult {
  std::string stdoutBytes;
  std::string stderrBytes;
  // The exit status; the negated signal number when a signal ended the child.
  int exitCode = 0;
};

// Starts the executable with `args` (without the program's own name), standard input on
// /dev/null, reads standard output and standard error separately until both close, and
// waits for the child. Raises std::runtime_error when the child cannot be started.
RunResult RunConnector(const std::vector<std::string>& args, const RunOptions& options = {});

}  // namespace TovraneConnector::Testing
