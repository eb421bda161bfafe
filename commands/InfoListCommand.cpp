#include "commands/Commands.h"

#include "platform/core/Failure.h"

namespace TovraneConnector {

void InfoCommand::InfoListCommand::Execute() {
  throw Platform::GeneralFailure("info list is not available yet");
}

}  // namespace TovraneConnector
