#pragma once

#include <string>
#include <vector>

namespace TovraneConnector {

// The entry point: parses the command line, runs the chosen command and gives the exit code.
class Program {
 public:
  // Runs one whole parse and dispatch over `args` (without the program's own name) and
  // returns the process exit code.
  static int Main(const std::vector<std::string>& args);
};

}  // namespace TovraneConnector
