#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ConnectorProcess.h"

// Programs of the machine's own system that tests use as independent judges (python3 and its
// standard library). A Windows build tested under wine runs them on the Linux side.
namespace TovraneConnector::Testing {

// Runs `command` (the program, found through PATH, then its arguments) with standard input
// on the null device, waits for it and hands back what it wrote and its exit code. Under
// wine it runs as a Linux program through /bin/sh, which passes its streams and exit code
// back through files (wine gives a Windows program no handle of a Linux one). Raises
// std::runtime_error when it cannot be started or does not end within a minute.
RunResult RunHostProgram(const std::vector<std::string>& command);

// `path` as such a program names it: unchanged, or under wine the Linux path of a Windows
// path.
std::string HostPath(const std::filesystem::path& path);

}  // namespace TovraneConnector::Testing
