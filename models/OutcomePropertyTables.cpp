/*
 * Builds the tables that tie the JSON names of the outcome records to their members and value
 * descriptions. The writer follows a table from top to bottom, so reordering entries reorders the
 * properties in the written text.
 */
#include "models/JsonPropertyTables.h"

#include "models/JsonSourceGenerationContext.h"
#include "models/Models.h"

namespace TovraneConnector {

using namespace Models;

// `result` and `message` are written as null while absent; `code` and `success` hold a value from
// the start.
std::vector<JsonPropertyInfo> ResultPropInit(const JsonSourceGenerationContext& context) {
  return {
      MakeProperty<&Result::code>("code", context.Int32()),
      MakeProperty<&Result::success>("success", context.Boolean()),
      MakeProperty<&Result::result>("result", context.String()),
      MakeProperty<&Result::message>("message", context.String()),
  };
}

std::vector<JsonPropertyInfo> ReachableResultPropInit(const JsonSourceGenerationContext& context) {
  return {
      MakeProperty<&ReachableResult::reachable>("reachable", context.Boolean()),
  };
}

std::vector<JsonPropertyInfo> ContactResultPropInit(const JsonSourceGenerationContext& context) {
  return {
      MakeProperty<&ContactResult::name>("name", context.String()),
      MakeProperty<&ContactResult::company>("company", context.String()),
      MakeProperty<&ContactResult::faxNumber>("faxNumber", context.String()),
      MakeProperty<&ContactResult::isShared>("isShared", context.Boolean()),
      MakeProperty<&ContactResult::isGroup>("isGroup", context.Boolean()),
  };
}

}  // namespace TovraneConnector
