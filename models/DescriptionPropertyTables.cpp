/*
 * Gives the JSON names of the records with which the connector describes itself and its settings.
 * InfoListCommand prints a ConnectorInfo holding KeyValue entries, and SettingsListCommand prints
 * a list of DisplayFaxSetting rows.
 */
#include "models/JsonPropertyTables.h"

#include "models/JsonSourceGenerationContext.h"
#include "models/Models.h"

namespace TovraneConnector {

using namespace Models;

// The capabilities are a list of key and value records; the connector's own description holds one,
// "contacts" with "yes".
std::vector<JsonPropertyInfo> ConnectorInfoPropInit(const JsonSourceGenerationContext& context) {
  return {
      MakeProperty<&ConnectorInfo::name>("name", context.String()),
      MakeProperty<&ConnectorInfo::description>("description", context.String()),
      MakeProperty<&ConnectorInfo::version>("version", context.String()),
      MakeProperty<&ConnectorInfo::capabilities>("capabilities", context.IListKeyValue()),
  };
}

std::vector<JsonPropertyInfo> KeyValuePropInit(const JsonSourceGenerationContext& context) {
  return {
      MakeProperty<&KeyValue::key>("key", context.String()),
      MakeProperty<&KeyValue::value>("value", context.String()),
  };
}

// The default value is text whatever the row's type says: the coverPage row has type "bool" and
// the string "false" as its default.
std::vector<JsonPropertyInfo> DisplayFaxSettingPropInit(
    const JsonSourceGenerationContext& context) {
  return {
      MakeProperty<&DisplayFaxSetting::id>("id", context.String()),
      MakeProperty<&DisplayFaxSetting::label>("label", context.String()),
      MakeProperty<&DisplayFaxSetting::type>("type", context.String()),
      MakeProperty<&DisplayFaxSetting::values>("values", context.IListString()),
      MakeProperty<&DisplayFaxSetting::defaultValue>("defaultValue", context.String()),
      MakeProperty<&DisplayFaxSetting::isOptional>("isOptional", context.Boolean()),
  };
}

}  // namespace TovraneConnector
