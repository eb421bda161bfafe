#pragma once

#include <string_view>

#include "models/JsonTypeInfo.h"

namespace TovraneConnector {

// Reads the whole text `json` as one document of the type that `info` describes into
// `*value`, a default-constructed value of that type. Returns false, leaving `*value` as it
// was, when the document is the JSON literal null. Throws Platform::JsonFailure, naming the
// fault, the path of the value and the line and byte where reading stopped, when the text
// breaks a reading rule.
bool ReadJson(std::string_view json, const JsonTypeInfoBase& info, void* value);

}  // namespace TovraneConnector
