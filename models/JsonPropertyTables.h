#pragma once

#include <vector>

#include "models/JsonTypeInfo.h"

namespace TovraneConnector {

class JsonSourceGenerationContext;

// The property table builders of the records: one entry per property, in declaration order,
// each naming its value description from `context`.

// Settings documents.
std::vector<JsonPropertyInfo> FaxSettingsPropInit(const JsonSourceGenerationContext& context);
std::vector<JsonPropertyInfo> ContactSettingsPropInit(const JsonSourceGenerationContext& context);
std::vector<JsonPropertyInfo> FaxJobPropInit(const JsonSourceGenerationContext& context);
std::vector<JsonPropertyInfo> FaxFilePropInit(const JsonSourceGenerationContext& context);
std::vector<JsonPropertyInfo> FaxContactPropInit(const JsonSourceGenerationContext& context);

// Outcome documents.
std::vector<JsonPropertyInfo> ResultPropInit(const JsonSourceGenerationContext& context);
std::vector<JsonPropertyInfo> ReachableResultPropInit(const JsonSourceGenerationContext& context);
std::vector<JsonPropertyInfo> ContactResultPropInit(const JsonSourceGenerationContext& context);

// Description documents.
std::vector<JsonPropertyInfo> ConnectorInfoPropInit(const JsonSourceGenerationContext& context);
std::vector<JsonPropertyInfo> KeyValuePropInit(const JsonSourceGenerationContext& context);
std::vector<JsonPropertyInfo> DisplayFaxSettingPropInit(const JsonSourceGenerationContext& context);

// The service's answer records.
std::vector<JsonPropertyInfo> ApiResultPropInit(const JsonSourceGenerationContext& context);
std::vector<JsonPropertyInfo> ApiContactResultPropInit(const JsonSourceGenerationContext& context);
std::vector<JsonPropertyInfo> ApiContactPropInit(const JsonSourceGenerationContext& context);

}  // namespace TovraneConnector
