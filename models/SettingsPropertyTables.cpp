/*
 * Builds the tables for the settings and job records. Each entry pairs a JSON name with a member
 * pointer and the context's description of the member's type, and MakeProperty refuses to compile
 * when the two disagree. Entries keep the address of that description, which the context owns, so
 * a table must not be used after its context is gone.
 */
#include "models/JsonPropertyTables.h"

#include "models/JsonSourceGenerationContext.h"
#include "models/Models.h"

namespace TovraneConnector {

using namespace Models;

// `productId` and `coverPage` cannot be absent: their slots are the members themselves, while
// unset texts are written as null.
std::vector<JsonPropertyInfo> FaxSettingsPropInit(const JsonSourceGenerationContext& context) {
  return {
      MakeProperty<&FaxSettings::apiBaseUrl>("apiBaseUrl", context.String()),
      MakeProperty<&FaxSettings::username>("username", context.String()),
      MakeProperty<&FaxSettings::password>("password", context.String()),
      MakeProperty<&FaxSettings::productId>("productId", context.Guid()),
      MakeProperty<&FaxSettings::csid>("csid", context.String()),
      MakeProperty<&FaxSettings::coverPage>("coverPage", context.Boolean()),
  };
}

std::vector<JsonPropertyInfo> ContactSettingsPropInit(const JsonSourceGenerationContext& context) {
  return {
      MakeProperty<&ContactSettings::ownerEmailAddress>("ownerEmailAddress", context.String()),
  };
}

// Asking for the two list descriptions builds them if needed, along with the element descriptions
// they refer to, before this table is complete.
std::vector<JsonPropertyInfo> FaxJobPropInit(const JsonSourceGenerationContext& context) {
  return {
      MakeProperty<&FaxJob::documents>("documents", context.IListFaxFile()),
      MakeProperty<&FaxJob::deliveryProtocol>("deliveryProtocol", context.String()),
      MakeProperty<&FaxJob::destinations>("destinations", context.IListFaxContact()),
      MakeProperty<&FaxJob::sender>("sender", context.String()),
      MakeProperty<&FaxJob::subject>("subject", context.String()),
  };
}

std::vector<JsonPropertyInfo> FaxFilePropInit(const JsonSourceGenerationContext& context) {
  return {
      MakeProperty<&FaxFile::name>("name", context.String()),
      MakeProperty<&FaxFile::path>("path", context.String()),
  };
}

std::vector<JsonPropertyInfo> FaxContactPropInit(const JsonSourceGenerationContext& context) {
  return {
      MakeProperty<&FaxContact::to>("to", context.String()),
      MakeProperty<&FaxContact::toName>("toName", context.String()),
      MakeProperty<&FaxContact::toCompanyName>("toCompanyName", context.String()),
  };
}

}  // namespace TovraneConnector
