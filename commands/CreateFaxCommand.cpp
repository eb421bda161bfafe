#include "commands/Commands.h"

#include <exception>
#include <string>

#include "commands/FailureResult.h"
#include "models/JsonSerializer.h"
#include "models/JsonSourceGenerationContext.h"
#include "platform/core/Console.h"
#include "platform/core/Failure.h"
#include "service/FaxAPI.h"

namespace TovraneConnector {

// Guards both settings reads, the sending and the check of the results: the first
// destination the service refused replaces the whole answer by one failure result. The
// list is written outside the guard.
void FaxCommand::CreateFaxCommand::Execute() {
  Models::List<Models::Result> results;
  try {
    const std::optional<Models::FaxSettings> settings = Settings();
    const std::optional<Models::FaxJob> job = Job();
    results = Services::FaxAPI::SendFax(settings, job);
    for (const std::optional<Models::Result>& result : results) {
      if (!result) throw Platform::NullAccessFailure("A result of the fax job is absent");
      if (!result->success) throw Platform::GeneralFailure(result->message.value_or(std::string()));
    }
  } catch (const std::exception& failure) {
    WriteLog(FailureResultText(Platform::FailureText(failure)));
    return;
  }
  Platform::Console::WriteLine(
      Serialize(results, JsonSourceGenerationContext::Default().IListResult()));
}

}  // namespace TovraneConnector
