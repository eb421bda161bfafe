/*
 * Builds the JSON answer that CreateFaxCommand and InfoListCommand print instead of their normal
 * result when their guarded work throws.
 */
#include "commands/FailureResult.h"

#include "models/JsonSerializer.h"
#include "models/JsonSourceGenerationContext.h"
#include "models/Models.h"

namespace TovraneConnector {

std::string FailureResultText(std::string_view failureText) {
  Models::Result failure;
  failure.code = 1;
  failure.message = "Tovrane Error: " + std::string(failureText);
  failure.success = false;
  return Serialize(failure, JsonSourceGenerationContext::Default().Result());
}

}  // namespace TovraneConnector
