#include "commands/Commands.h"

#include "platform/core/Failure.h"

namespace TovraneConnector {

void SettingsCommand::SettingsListCommand::Execute() {
  throw Platform::GeneralFailure("settings list is not available yet");
}

}  // namespace TovraneConnector
