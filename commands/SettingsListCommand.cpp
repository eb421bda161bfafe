#include "commands/Commands.h"

#include <string>

#include "models/JsonSerializer.h"
#include "models/JsonSourceGenerationContext.h"
#include "platform/core/Console.h"

namespace TovraneConnector {

namespace {

// The address of the service's REST endpoint, offered as the default of apiBaseUrl.
constexpr const char* kDefaultApiBaseUrl = "https://" TOVRANE_SERVICE_HOST "/REST";

Models::DisplayFaxSetting Row(const char* id, const char* label, const char* type,
                              const char* defaultValue, bool isOptional) {
  Models::DisplayFaxSetting row;
  row.id = id;
  row.label = label;
  row.type = type;
  row.defaultValue = defaultValue;
  row.isOptional = isOptional;
  return row;
}

}  // namespace

// One row per FaxSettings property, in its declaration order; no option, file or service is
// consulted, so the answer is the same on every run.
void SettingsCommand::SettingsListCommand::Execute() {
  Models::List<Models::DisplayFaxSetting> settings;
  settings.push_back(Row("apiBaseUrl", "API Url", "text", kDefaultApiBaseUrl, false));
  settings.push_back(Row("username", "Username", "text", "", false));
  settings.push_back(Row("password", "Password", "password", "", false));
  settings.push_back(Row("productId", "Product Id", "text", "", false));
  settings.push_back(Row("csid", "Caller Id", "text", "", true));
  settings.push_back(Row("coverPage", "Default Cover Page", "bool", "false", true));
  Platform::Console::WriteLine(
      Serialize(settings, JsonSourceGenerationContext::Default().IListDisplayFaxSetting()));
}

}  // namespace TovraneConnector
