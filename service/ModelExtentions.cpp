/*
 * Maps the service's deserialized answers to the connector's own result types. An answer that was
 * JSON null arrives as an empty optional and raises. The contact list is mapped element by element
 * through ToContactResult, which leaves the clean-up of names and numbers to StringHelper, so one
 * bad contact fails the whole list.
 */
#include "service/ModelExtentions.h"

#include <string>

#include "platform/core/Failure.h"
#include "platform/text/Culture.h"
#include "platform/text/Text.h"
#include "service/StringHelper.h"

namespace TovraneConnector::ModelExtentions {

Models::Result ToResult(const std::optional<ApiModels::ApiResult>& apiResult) {
  if (!apiResult) {
    throw Platform::NullAccessFailure("The service's answer is empty (JSON null)");
  }
  Models::Result result;
  result.success = apiResult->Status;
  // With a code written as 401, the Message "Denied" and the Extra "locked", a failed call reads
  // "401 - Denied, locked". Without a Message the text still holds the separator: "401 - ".
  std::string message = Platform::Culture::FormatInt32(apiResult->StatusCode);
  message += " - ";
  message += apiResult->Message.value_or(std::string());
  result.result = apiResult->Data;
  // Extra is reported only for a failed call; on success it is dropped.
  if (!apiResult->Status && apiResult->Extra) {
    message += ", ";
    message += *apiResult->Extra;
  }
  result.message = std::move(message);
  return result;
}

Models::ReachableResult ToReachableResult(const std::optional<Models::Result>& apiResult) {
  if (!apiResult) {
    throw Platform::NullAccessFailure("The result of the connection test is absent");
  }
  Models::ReachableResult reachable;
  reachable.reachable = apiResult->success;
  return reachable;
}

Models::List<Models::ContactResult> ToContactResultList(
    const std::optional<ApiModels::ApiContactResult>& apiContactResult) {
  if (!apiContactResult) {
    throw Platform::NullAccessFailure("The service's contact list answer is empty (JSON null)");
  }
  if (!apiContactResult->Data) {
    throw Platform::NullAccessFailure("The service's contact list answer has no Data");
  }
  Models::List<Models::ContactResult> contacts;
  contacts.reserve(apiContactResult->Data->size());
  for (const std::optional<ApiModels::ApiContact>& contact : *apiContactResult->Data) {
    if (!contact) {
      // The list holds the contacts mapped so far, so its size plus one is the position counted
      // from 1: after two good contacts the message names contact 3.
      throw Platform::NullAccessFailure("Contact " + std::to_string(contacts.size() + 1) +
                                        " of the service's contact list is empty (JSON null)");
    }
    contacts.emplace_back(ToContactResult(contact));
  }
  return contacts;
}

Models::ContactResult ToContactResult(const std::optional<ApiModels::ApiContact>& apiContact) {
  if (!apiContact) {
    throw Platform::NullAccessFailure("The service's contact is empty (JSON null)");
  }
  Models::ContactResult contact;
  contact.name = StringHelper::FormatPersonName(apiContact->FirstName, apiContact->LastName);
  // An absent company becomes the empty text, whereas an absent fax number stays absent.
  contact.company = apiContact->CompanyName
                        ? std::string(Platform::Text::Trim(*apiContact->CompanyName))
                        : std::string();
  contact.faxNumber = StringHelper::CleanPhoneNumber(apiContact->Fax);
  if (!apiContact->Type) {
    throw Platform::NullAccessFailure("A contact of the service's contact list has no Type");
  }
  // Every type other than "private" counts as shared, the empty text included.
  contact.isShared = Platform::Culture::ToLower(*apiContact->Type) != "private";
  contact.isGroup = false;
  return contact;
}

}  // namespace TovraneConnector::ModelExtentions
