/*
 * Runs a command found through PATH by handing it to /usr/bin/env and leaving the rest to
 * RunConnector.
 */
#include "tests/support/HostProgram.h"

namespace TovraneConnector::Testing {

RunResult RunHostProgram(const std::vector<std::string>& command) {
  RunOptions options;
  options.executable = "/usr/bin/env";
  return RunConnector(command, options);
}

std::string HostPath(const std::filesystem::path& path) { return path.string(); }

}  // namespace TovraneConnector::Testing
