#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "models/JsonReader.h"
#include "models/JsonTypeInfo.h"
#include "models/JsonWriter.h"

namespace TovraneConnector {

// Reads one JSON document holding a T; the JSON literal null gives nullopt. Throws
// Platform::JsonFailure when the text breaks a reading rule.
template <class T>
std::optional<T> Deserialize(std::string_view json, const JsonTypeInfo<T>& info) {
  std::optional<T> value(std::in_place);
  if (!ReadJson(json, info, &*value)) value.reset();
  return value;
}

// The indented JSON text of `value`.
template <class T>
std::string Serialize(const T& value, const JsonTypeInfo<T>& info) {
  return WriteJson(info, &value);
}

// The indented JSON text of `value`, or "null" when it is absent.
template <class T>
std::string Serialize(const std::optional<T>& value, const JsonTypeInfo<T>& info) {
  return WriteJson(info, value ? &*value : nullptr);
}

}  // namespace TovraneConnector
