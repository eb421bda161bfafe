#include "commands/Commands.h"

#include <exception>

#include "models/JsonSerializer.h"
#include "models/JsonSourceGenerationContext.h"
#include "platform/core/Console.h"
#include "service/FaxAPI.h"

namespace TovraneConnector {

// The contact settings file is read outside the guard, so its failures reach the dispatcher
// as a plain line; a file holding JSON null ends the command silently. Every failure of the
// settings read and the listing is answered with an empty list.
void ContactCommand::ContactListCommand::Execute() {
  if (!ContactSettings()) return;

  const auto& binding = JsonSourceGenerationContext::Default().IListContactResult();
  Models::List<Models::ContactResult> contacts;
  try {
    contacts = Services::FaxAPI::GetContacts(Settings());
  } catch (const std::exception&) {
    WriteLog(Serialize(Models::List<Models::ContactResult>(), binding));
    return;
  }
  Platform::Console::WriteLine(Serialize(contacts, binding));
}

}  // namespace TovraneConnector
