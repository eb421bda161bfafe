#include <string>
#include <vector>

#include "commands/Program.h"
#include "platform/core/Console.h"

int main(int argc, char** argv) {
  TovraneConnector::Platform::Console::PrepareStandardStreams();
  // The arguments after the program's own name; a system may start a program with no
  // arguments at all, not even its name (argc 0).
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return TovraneConnector::Program::Main(args);
}
