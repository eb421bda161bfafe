#pragma once

#include <cstdint>
#include <optional>

#include "models/Models.h"
#include "platform/core/Guid.h"

namespace TovraneConnector::ApiModels {

using Models::List;
using Models::Text;

// The service's answer to the authenticate and send-fax calls.
struct ApiResult {
  bool Status = false;
  int32_t StatusCode = 0;
  Text Message;
  Text Data;
  Text Extra;
};

// One contact of the service's contact list.
struct ApiContact {
  Platform::Guid Id;
  bool EmailValidated = false;
  Text Fax;
  Text FirstName;
  Text LastName;
  Text CompanyName;
  Text Type;
  Platform::Guid OwnerId;
  Text OwnerDisplayName;
};

// The service's answer to the contact-list call.
struct ApiContactResult {
  bool Status = false;
  int32_t StatusCode = 0;
  Text Message;
  std::optional<List<ApiContact>> Data;
  Text Extra;
};

}  // namespace TovraneConnector::ApiModels
