#include "commands/Commands.h"

#include <exception>
#include <string>

#include "commands/FailureResult.h"
#include "models/JsonSerializer.h"
#include "models/JsonSourceGenerationContext.h"
#include "platform/core/Console.h"
#include "platform/core/Failure.h"
#include "service/FaxAPI.h"
#include "service/ModelExtentions.h"

namespace TovraneConnector {

namespace {

// The connector's fixed self-description.
Models::ConnectorInfo ConnectorDescription() {
  Models::KeyValue contacts;
  contacts.key = "contacts";
  contacts.value = "yes";
  Models::ConnectorInfo info;
  info.name = "Tovrane Fax Connector";
  info.description = "Tovrane Fax Connector";
  info.version = "1.0.0.0";
  info.capabilities = Models::List<Models::KeyValue>{contacts};
  return info;
}

}  // namespace

// --connector-only wins over --ping and touches neither a file nor the service. The ping
// test guards the settings read, the authentication and its check; the answer is written
// outside the guard.
void InfoCommand::InfoListCommand::Execute() {
  const JsonSourceGenerationContext& context = JsonSourceGenerationContext::Default();
  if (connectorOnly) {
    Platform::Console::WriteLine(Serialize(ConnectorDescription(), context.ConnectorInfo()));
    return;
  }
  if (!ping) return;

  Models::Result authentication;
  try {
    authentication = Services::FaxAPI::Authenticate(Settings());
    if (!authentication.success) {
      throw Platform::GeneralFailure(authentication.message.value_or(std::string()));
    }
  } catch (const std::exception& failure) {
    WriteLog(FailureResultText(Platform::FailureText(failure)));
    return;
  }
  Platform::Console::WriteLine(
      Serialize(ModelExtentions::ToReachableResult(authentication), context.ReachableResult()));
}

}  // namespace TovraneConnector
