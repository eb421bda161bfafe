#include "commands/Program.h"

#include "platform/core/Console.h"

namespace TovraneConnector {

int Program::Main(const std::vector<std::string>&) {
  Platform::Console::WriteError("TovraneConnector 1.0.0\n");
  return 1;
}

}  // namespace TovraneConnector
