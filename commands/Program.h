#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands/CommandBase.h"
#include "platform/cli/CommandLine.h"

namespace TovraneConnector {

// The entry point: parses the command line, runs the chosen command and gives the exit code.
class Program {
 public:
  Program() = default;

  // Runs one whole parse and dispatch over `args` (without the program's own name) and
  // returns the process exit code.
  static int Main(const std::vector<std::string>& args);

 private:
  // Parses and dispatches; writes "Parser exception: " and the text of any failure that
  // nothing nearer caught, and lets none escape.
  static void ProcessArgs(const std::vector<std::string>& args);
  // Runs the parsed command; a failure escaping it is written alone and makes the exit code 1.
  static void ExecuteCommand(CommandBase& arg);
  // The arguments did not parse (the parser has shown its screen): the exit code becomes 1.
  static void ParseError(const std::vector<Platform::Cli::Error>& errors);

  // The exit code; only ever set to 1.
  static inline int32_t returnValue = 0;
};

}  // namespace TovraneConnector
