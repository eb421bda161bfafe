#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Guid.h"

namespace TovraneConnector::Models {

// A text that may be absent (JSON null), as distinct from the empty text.
using Text = std::optional<std::string>;

// A list whose elements may each be absent (JSON null inside the array). A list property
// that may itself be absent is `std::optional<List<T>>`.
template <class T>
using List = std::vector<std::optional<T>>;

// The global settings file.
struct FaxSettings {
  Text apiBaseUrl;
  Text username;
  Text password;
  Platform::Guid productId;
  Text csid;
  bool coverPage = false;
};

// The contact settings file; only its presence is used.
struct ContactSettings {
  Text ownerEmailAddress;
};

// One document of a fax job.
struct FaxFile {
  Text name;
  Text path;
};

// One destination of a fax job.
struct FaxContact {
  Text to;
  Text toName;
  Text toCompanyName;
};

// The job settings file.
struct FaxJob {
  std::optional<List<FaxFile>> documents;
  Text deliveryProtocol;
  std::optional<List<FaxContact>> destinations;
  Text sender;
  Text subject;
};

// The outcome of one service call, and the failure answer of the commands.
struct Result {
  int32_t code = 0;
  bool success = false;
  Text result;
  Text message;
};

// The answer of a successful connection test.
struct ReachableResult {
  bool reachable = false;
};

// One contact as the connector reports it.
struct ContactResult {
  Text name;
  Text company;
  Text faxNumber;
  bool isShared = false;
  bool isGroup = false;
};

// One capability pair of the connector's self-description.
struct KeyValue {
  Text key;
  Text value;
};

// The connector's self-description.
struct ConnectorInfo {
  Text name;
  Text description;
  Text version;
  std::optional<List<KeyValue>> capabilities;
};

// One setting that the host must collect from its user.
struct DisplayFaxSetting {
  Text id;
  Text label;
  Text type;
  std::optional<std::vector<Text>> values;
  Text defaultValue;
  bool isOptional = false;
};

}  // namespace TovraneConnector::Models
