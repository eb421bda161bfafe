/*
 * Passes a command's answer line to the platform console writer.
 */
#include "commands/CommandBase.h"

#include "platform/core/Console.h"

namespace TovraneConnector {

void CommandBase::WriteLog(std::string_view value) const { Platform::Console::WriteLine(value); }

}  // namespace TovraneConnector
