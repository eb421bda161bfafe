/*
 * Ties the members of the service's answer records to their JSON property names, one table per
 * record. Each entry joins a member pointer fixed at compile time, a name, and the type
 * information that the context supplies for the member's type. Tables refer to other types through
 * the context, not to each other directly.
 */
#include "models/JsonPropertyTables.h"

#include "models/ApiModels.h"
#include "models/JsonSourceGenerationContext.h"

namespace TovraneConnector {

using namespace ApiModels;

// The names are string literals separate from the members, so renaming a member does not change
// the JSON name.
std::vector<JsonPropertyInfo> ApiResultPropInit(const JsonSourceGenerationContext& context) {
  return {
      MakeProperty<&ApiResult::Status>("Status", context.Boolean()),
      MakeProperty<&ApiResult::StatusCode>("StatusCode", context.Int32()),
      MakeProperty<&ApiResult::Message>("Message", context.String()),
      MakeProperty<&ApiResult::Data>("Data", context.String()),
      MakeProperty<&ApiResult::Extra>("Extra", context.String()),
  };
}

// Differs from the ApiResult table in Data, which is an optional list of contacts here and text
// there.
std::vector<JsonPropertyInfo> ApiContactResultPropInit(const JsonSourceGenerationContext& context) {
  return {
      MakeProperty<&ApiContactResult::Status>("Status", context.Boolean()),
      MakeProperty<&ApiContactResult::StatusCode>("StatusCode", context.Int32()),
      MakeProperty<&ApiContactResult::Message>("Message", context.String()),
      MakeProperty<&ApiContactResult::Data>("Data", context.IListApiContact()),
      MakeProperty<&ApiContactResult::Extra>("Extra", context.String()),
  };
}

// Id and OwnerId are Guid members, so they take the Guid type information where the neighbouring
// fields take String.
std::vector<JsonPropertyInfo> ApiContactPropInit(const JsonSourceGenerationContext& context) {
  return {
      MakeProperty<&ApiContact::Id>("Id", context.Guid()),
      MakeProperty<&ApiContact::EmailValidated>("EmailValidated", context.Boolean()),
      MakeProperty<&ApiContact::Fax>("Fax", context.String()),
      MakeProperty<&ApiContact::FirstName>("FirstName", context.String()),
      MakeProperty<&ApiContact::LastName>("LastName", context.String()),
      MakeProperty<&ApiContact::CompanyName>("CompanyName", context.String()),
      MakeProperty<&ApiContact::Type>("Type", context.String()),
      MakeProperty<&ApiContact::OwnerId>("OwnerId", context.Guid()),
      MakeProperty<&ApiContact::OwnerDisplayName>("OwnerDisplayName", context.String()),
  };
}

}  // namespace TovraneConnector
