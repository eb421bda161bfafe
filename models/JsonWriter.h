#pragma once

#include <string>

#include "models/JsonTypeInfo.h"

namespace TovraneConnector {

// The indented JSON text of `*value`, a value of the type that `info` describes, or "null"
// when `value` is nullptr. The text is printable ASCII with CR LF between lines and no line
// end after the last one.
std::string WriteJson(const JsonTypeInfoBase& info, const void* value);

}  // namespace TovraneConnector
