#include "commands/Commands.h"

#include "platform/core/Failure.h"

namespace TovraneConnector {

void ContactCommand::ContactListCommand::Execute() {
  throw Platform::GeneralFailure("contact list is not available yet");
}

}  // namespace TovraneConnector
