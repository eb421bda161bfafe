#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Runs the built connector as a child process, the way the host application does, and hands
// back what it wrote and how it ended.
namespace TovraneConnector::Testing {

// How one of the child's output pipes is left, as a host may leave it.
struct StreamOptions {
  // The pipe is non-blocking. The flag belongs to the pipe, so the child's end has it as
  // well (Node.js, for example, hands its children such pipes).
  bool nonBlocking = false;
  // The pipe is full when the child starts; the bytes that filled it are read first and are
  // not part of the result.
  bool startsFull = false;
  // The read end is closed before the child starts: the reader has gone, and nothing of the
  // stream is read.
  bool readerGone = false;
};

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
  StreamOptions stdoutPipe;
  StreamOptions stderrPipe;
  // How long after the start the test begins to read the child's output (a pipe that starts
  // full stays full that long).
  std::chrono::milliseconds readAfter{0};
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
