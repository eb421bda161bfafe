#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "models/JsonSerializerOptions.h"
#include "models/Models.h"
#include "platform/core/Guid.h"

namespace TovraneConnector {

// What a type description describes.
enum class JsonTypeKind { Value, Object, List };

// The built-in conversion of a value description.
enum class JsonValueKind { None, String, Boolean, Int32, Guid };

struct JsonTypeInfoBase;

// One entry of an object description's property table.
struct JsonPropertyInfo {
  // The property's name, which is also its JSON name.
  std::string_view name;
  const JsonTypeInfoBase* valueInfo = nullptr;
  // The property's storage in `record`, read by the writer.
  const void* (*getter)(const void* record) = nullptr;
  // The property's storage in `record`, into which the reader stores the value it reads.
  void* (*setter)(void* record) = nullptr;
};

// The type-erased description of one type, as the reader and writer use it.
//
// Values of a described type T sit in slots: a slot holds std::optional<T> when the type can
// be absent (text, records, lists) and T itself otherwise (Boolean, integer, GUID). A list
// of T is a Models::List<T>, so its elements are slots of T.
struct JsonTypeInfoBase {
  JsonTypeInfoBase() = default;
  JsonTypeInfoBase(const JsonTypeInfoBase&) = default;
  JsonTypeInfoBase(JsonTypeInfoBase&&) = default;
  JsonTypeInfoBase& operator=(const JsonTypeInfoBase&) = default;
  JsonTypeInfoBase& operator=(JsonTypeInfoBase&&) = default;
  // The context owns its descriptions through this base.
  virtual ~JsonTypeInfoBase() = default;

  JsonTypeKind kind = JsonTypeKind::Value;
  JsonValueKind valueKind = JsonValueKind::None;
  // How failure texts name the type ("FaxSettings", "list of FaxFile", "Boolean").
  std::string_view displayName;
  const JsonSerializerOptions* options = nullptr;
  bool nullable = false;

  // Slot access: the value in the slot or nullptr when it is absent; a new default value
  // stored into the slot and returned (for a record this is its creator); the slot made
  // absent (only when nullable).
  const void* (*slotValue)(const void* slot) = nullptr;
  void* (*slotCreate)(void* slot) = nullptr;
  void (*slotClear)(void* slot) = nullptr;

  // Object descriptions: the property table, in declaration order.
  std::vector<JsonPropertyInfo> properties;

  // List descriptions: the element description and access to the elements' slots.
  const JsonTypeInfoBase* element = nullptr;
  size_t (*listSize)(const void* list) = nullptr;
  const void* (*listElement)(const void* list, size_t index) = nullptr;
  void* (*listAppend)(void* list) = nullptr;  // appends an absent element, returns its slot
};

// The description of values of type T; built once by the serialisation context.
template <class T>
struct JsonTypeInfo : JsonTypeInfoBase {
  using Type = T;
};

namespace JsonDetail {

template <class T>
inline constexpr bool kNullable =
    !(std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, Platform::Guid>);

template <class T>
using Slot = std::conditional_t<kNullable<T>, std::optional<T>, T>;

template <class T>
const void* SlotValue(const void* slot) {
  if constexpr (kNullable<T>) {
    const auto& held = *static_cast<const std::optional<T>*>(slot);
    return held ? &*held : nullptr;
  } else {
    return slot;
  }
}

template <class T>
void* SlotCreate(void* slot) {
  if constexpr (kNullable<T>) {
    return &static_cast<std::optional<T>*>(slot)->emplace();
  } else {
    return &(*static_cast<T*>(slot) = T{});
  }
}

template <class T>
void SlotClear(void* slot) {
  if constexpr (kNullable<T>) static_cast<std::optional<T>*>(slot)->reset();
}

template <class T>
JsonTypeInfo<T> MakeInfo(JsonTypeKind kind, JsonValueKind valueKind, std::string_view displayName,
                         const JsonSerializerOptions& options) {
  JsonTypeInfo<T> info;
  info.kind = kind;
  info.valueKind = valueKind;
  info.displayName = displayName;
  info.options = &options;
  info.nullable = kNullable<T>;
  info.slotValue = &SlotValue<T>;
  info.slotCreate = &SlotCreate<T>;
  info.slotClear = &SlotClear<T>;
  return info;
}

template <class M>
struct MemberTraits;
template <class R, class M>
struct MemberTraits<M R::*> {
  using Record = R;
  using Member = M;
};

}  // namespace JsonDetail

// A value description with a built-in conversion (T is std::string, bool, int32_t or Guid).
template <class T>
JsonTypeInfo<T> MakeValueInfo(JsonValueKind valueKind, std::string_view displayName,
                              const JsonSerializerOptions& options) {
  return JsonDetail::MakeInfo<T>(JsonTypeKind::Value, valueKind, displayName, options);
}

// An object description: a record made by its parameterless constructor, and its table.
template <class R>
JsonTypeInfo<R> MakeObjectInfo(std::string_view displayName,
                               std::vector<JsonPropertyInfo> properties,
                               const JsonSerializerOptions& options) {
  auto info =
      JsonDetail::MakeInfo<R>(JsonTypeKind::Object, JsonValueKind::None, displayName, options);
  info.properties = std::move(properties);
  return info;
}

// A list description; the reader fills a new Models::List<E>.
template <class E>
JsonTypeInfo<Models::List<E>> MakeListInfo(std::string_view displayName,
                                           const JsonTypeInfo<E>& element,
                                           const JsonSerializerOptions& options) {
  static_assert(JsonDetail::kNullable<E>, "list elements are records or text");
  using L = Models::List<E>;
  auto info =
      JsonDetail::MakeInfo<L>(JsonTypeKind::List, JsonValueKind::None, displayName, options);
  info.element = &element;
  info.listSize = [](const void* list) { return static_cast<const L*>(list)->size(); };
  info.listElement = [](const void* list, size_t index) -> const void* {
    return &(*static_cast<const L*>(list))[index];
  };
  info.listAppend = [](void* list) -> void* { return &static_cast<L*>(list)->emplace_back(); };
  return info;
}

// The property table entry of the data member `Member`, described by `valueInfo`.
template <auto Member, class T>
JsonPropertyInfo MakeProperty(std::string_view name, const JsonTypeInfo<T>& valueInfo) {
  using Traits = JsonDetail::MemberTraits<decltype(Member)>;
  using Record = typename Traits::Record;
  static_assert(std::is_same_v<typename Traits::Member, JsonDetail::Slot<T>>,
                "the member's type does not match its value description");
  JsonPropertyInfo entry;
  entry.name = name;
  entry.valueInfo = &valueInfo;
  entry.getter = [](const void* record) -> const void* {
    return &(static_cast<const Record*>(record)->*Member);
  };
  entry.setter = [](void* record) -> void* { return &(static_cast<Record*>(record)->*Member); };
  return entry;
}

}  // namespace TovraneConnector
