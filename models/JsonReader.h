#pragma once

#include <string_view>

#include "models/JsonTypeInfo.h"

namespace TovraneConnector {

// Reads the whole text `json` as one document of the type that `info` describes into
// `*value`, a default-constructed value of that type. Returns false, leaving `*value` as it
// was, when the document is the JSON literal null. Throws Platform::JsonFailure when the text
// breaks a reading rule; its text names the fault, the path of the value from the root
// ($.documents[1].path) and where reading stopped: the line (counted from 1, lines end at LF)
// and the byte within that line (counted from 1).
bool ReadJson(std::string_view json, const JsonTypeInfoBase& info, void* value);

}  // namespace TovraneConnector
