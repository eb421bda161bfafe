#include "commands/Commands.h"

#include "platform/core/Failure.h"

namespace TovraneConnector {

void FaxCommand::CreateFaxCommand::Execute() {
  throw Platform::GeneralFailure("fax create is not available yet");
}

}  // namespace TovraneConnector
