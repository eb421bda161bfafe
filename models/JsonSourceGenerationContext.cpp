/*
 * Builds and hands out the JSON type descriptions that steer the reader and writer, one per slot
 * of a context. The slot numbers, the entry table and the accessors form three parallel lists: the
 * constructor walks the table, each accessor fills its slot through a shared caching helper, and
 * building a record or list description calls the accessors of the types it refers to. Once
 * construction ends, the same accessors merely look up filled slots. A new type therefore needs an
 * enumerator, a table entry at the same position and an accessor, and the slot count must grow
 * with them.
 */
#include "models/JsonSourceGenerationContext.h"

#include <algorithm>
#include <cassert>
#include <span>
#include <type_traits>
#include <typeinfo>

#include "models/JsonPropertyTables.h"

namespace TovraneConnector {

namespace {

// Slot numbers of the descriptions; each is built once into its slot. The registered types
// start at kResult.
enum Slot : size_t {
  kInt32,
  kBoolean,
  kString,
  kGuid,
  kIListString,
  // Value 5. The type lookup skips the table entries below this number, so an enumerator moved
  // across this line changes which types can be looked up at run time.
  kResult,
  kIListResult,
  kReachableResult,
  kIListReachableResult,
  kFaxSettings,
  kIListFaxSettings,
  kDisplayFaxSetting,
  kIListDisplayFaxSetting,
  kFaxJob,
  kIListFaxJob,
  kFaxFile,
  kIListFaxFile,
  kFaxContact,
  kIListFaxContact,
  kConnectorInfo,
  kIListConnectorInfo,
  kKeyValue,
  kIListKeyValue,
  kContactSettings,
  kIListContactSettings,
  kContactResult,
  kIListContactResult,
  kApiResult,
  kIListApiResult,
  kApiContactResult,
  kIListApiContactResult,
  kApiContact,
  kIListApiContact,
  // Value 33, the number of slots; it must stay last because the table length and the context's
  // slot count are checked against it.
  kSlotEnd
};

// Indented writing is the one setting that differs from a default-constructed set. The nesting
// limit stays 64, so the reader accepts 64 nested objects or lists and fails on opening the 65th.
constexpr JsonSerializerOptions MakeDefaultOptions() {
  JsonSerializerOptions options;
  options.leaveOutNullProperties = false;
  options.writeIndented = true;
  return options;
}

// Built before any use (constant initialisation) and never changed.
constexpr JsonSerializerOptions s_defaultOptions = MakeDefaultOptions();

using Context = JsonSourceGenerationContext;

// The description of one slot: the type it describes and its accessor.
struct SlotEntry {
  std::type_index type;
  const JsonTypeInfoBase& (*accessor)(const Context&);
};

// Takes the described type from the accessor's return type, in an unevaluated context, so the type
// and the accessor of an entry cannot disagree.
template <auto Accessor>
SlotEntry Entry() {
  using Info = std::remove_cvref_t<decltype((std::declval<const Context&>().*Accessor)())>;
  // The accessor is a template argument, so the lambda captures nothing and converts to the plain
  // function pointer that the entry stores.
  return {typeid(typename Info::Type),
          [](const Context& context) -> const JsonTypeInfoBase& { return (context.*Accessor)(); }};
}

// Every slot's entry in slot order: the descriptions that only properties use, then the
// registered types.
std::span<const SlotEntry> Slots() {
  // Static storage keeps the returned span valid. The entries hold no context, so all contexts can
  // share them; the caller passes its own.
  static const SlotEntry entries[] = {
      Entry<&Context::Int32>(),
      Entry<&Context::Boolean>(),
      Entry<&Context::String>(),
      Entry<&Context::Guid>(),
      Entry<&Context::IListString>(),
      Entry<&Context::Result>(),
      Entry<&Context::IListResult>(),
      Entry<&Context::ReachableResult>(),
      Entry<&Context::IListReachableResult>(),
      Entry<&Context::FaxSettings>(),
      Entry<&Context::IListFaxSettings>(),
      Entry<&Context::DisplayFaxSetting>(),
      Entry<&Context::IListDisplayFaxSetting>(),
      Entry<&Context::FaxJob>(),
      Entry<&Context::IListFaxJob>(),
      Entry<&Context::FaxFile>(),
      Entry<&Context::IListFaxFile>(),
      Entry<&Context::FaxContact>(),
      Entry<&Context::IListFaxContact>(),
      Entry<&Context::ConnectorInfo>(),
      Entry<&Context::IListConnectorInfo>(),
      Entry<&Context::KeyValue>(),
      Entry<&Context::IListKeyValue>(),
      Entry<&Context::ContactSettings>(),
      Entry<&Context::IListContactSettings>(),
      Entry<&Context::ContactResult>(),
      Entry<&Context::IListContactResult>(),
      Entry<&Context::ApiResult>(),
      Entry<&Context::IListApiResult>(),
      Entry<&Context::ApiContactResult>(),
      Entry<&Context::IListApiContactResult>(),
      Entry<&Context::ApiContact>(),
      Entry<&Context::IListApiContact>(),
  };
  // Proves only the number of entries, not their order. Two swapped entries would still compile,
  // and a swap across position 5 would hide a registered type from the lookup.
  static_assert(sizeof entries / sizeof entries[0] == kSlotEnd);
  return entries;
}

}  // namespace

JsonSourceGenerationContext::JsonSourceGenerationContext(const JsonSerializerOptions& options)
    : options_(options) {
  static_assert(kSlotEnd == kSlotCount);
  // Every description is built here, each through its accessor so that the descriptions it
  // refers to are built first; afterwards the slots are only read, from any thread.
  for (const SlotEntry& entry : Slots()) entry.accessor(*this);
  // A slot stays empty when, for example, two accessors use the same slot number: the second one
  // finds the slot taken and its own is never filled. The check is absent when NDEBUG is defined.
  assert(std::ranges::all_of(slots_, [](const auto& slot) { return slot != nullptr; }));
}

JsonSourceGenerationContext& JsonSourceGenerationContext::Default() {
  // The context works with its own copy of the options set, which it holds read-only. The
  // language makes the first caller build it while any other waits.
  static JsonSourceGenerationContext instance(s_defaultOptions);
  return instance;
}

// Gives the fixed set of this unit, whatever options the context itself was constructed with.
const JsonSerializerOptions& JsonSourceGenerationContext::GeneratedSerializerOptions() const {
  return s_defaultOptions;
}

// Finds a description by run-time type with a linear search over the 28 registered entries. The
// context owns the result, so the pointer must not outlive it.
const JsonTypeInfoBase* JsonSourceGenerationContext::GetTypeInfo(std::type_index type) const {
  for (const SlotEntry& entry : Slots().subspan(kResult)) {
    if (entry.type == type) return &entry.accessor(*this);
  }
  // Also the answer for int32_t, bool, std::string, Platform::Guid and the list of strings: they
  // have descriptions, but their entries lie before the searched part.
  return nullptr;
}

// Stores the result of `build` on the first call for `index` and returns the stored object
// afterwards. The slot is filled only after `build` returns, so a type whose description refers
// back to itself, directly or through others, would recurse without end.
template <class T, class Build>
const JsonTypeInfo<T>& JsonSourceGenerationContext::Cached(size_t index, Build build) const {
  auto& slot = slots_[index];
  // Empty only while the constructor builds the slots.
  if (!slot) slot = std::make_unique<JsonTypeInfo<T>>(build());
  // An unchecked downcast: each slot number must be used with one T only, or the reference would
  // name an object of another type.
  return static_cast<const JsonTypeInfo<T>&>(*slot);
}

// `kind` must fit T. The reader picks its cast of the untyped target from the kind, so Int32
// paired with another T would write an int32_t into a foreign object.
template <class T>
const JsonTypeInfo<T>& JsonSourceGenerationContext::Value(size_t index, JsonValueKind kind,
                                                          std::string_view name) const {
  return Cached<T>(index, [&] { return MakeValueInfo<T>(kind, name, options_); });
}

// The property table builders share one signature, so the compiler does not check that `propInit`
// belongs to R. A wrong pairing would hand the reader setters made for a different record.
template <class R>
const JsonTypeInfo<R>& JsonSourceGenerationContext::Object(size_t index, std::string_view name,
                                                           PropInit propInit) const {
  // The table is built before the description, and building it may enter other accessors, which
  // fill their own slots first.
  return Cached<R>(index, [&] { return MakeObjectInfo<R>(name, propInit(*this), options_); });
}

// The return type is deduced, so this definition has to stand before the accessors that use it.
template <auto Element>
const auto& JsonSourceGenerationContext::ListOf(size_t index, std::string_view name) const {
  using E = typename std::remove_cvref_t<decltype((this->*Element)())>::Type;
  // The element accessor runs inside the build. For slot 4 that is String(), whose description
  // already sits in slot 2 and is just returned.
  return Cached<Models::List<E>>(
      index, [&] { return MakeListInfo<E>(name, (this->*Element)(), options_); });
}

// Value descriptions and the list of text.

const JsonTypeInfo<int32_t>& Context::Int32() const {
  return Value<int32_t>(kInt32, JsonValueKind::Int32, "Int32");
}
const JsonTypeInfo<bool>& Context::Boolean() const {
  return Value<bool>(kBoolean, JsonValueKind::Boolean, "Boolean");
}
const JsonTypeInfo<std::string>& Context::String() const {
  return Value<std::string>(kString, JsonValueKind::String, "String");
}
const JsonTypeInfo<Platform::Guid>& Context::Guid() const {
  return Value<Platform::Guid>(kGuid, JsonValueKind::Guid, "Guid");
}
const JsonTypeInfo<Models::List<std::string>>& Context::IListString() const {
  return ListOf<&Context::String>(kIListString, "list of String");
}

// Outcome documents.

const JsonTypeInfo<Models::Result>& Context::Result() const {
  // The table builder runs once per context, while slot 5 is empty; later calls never reach it.
  return Object<Models::Result>(kResult, "Result", &ResultPropInit);
}
const JsonTypeInfo<Models::List<Models::Result>>& Context::IListResult() const {
  return ListOf<&Context::Result>(kIListResult, "list of Result");
}
const JsonTypeInfo<Models::ReachableResult>& Context::ReachableResult() const {
  return Object<Models::ReachableResult>(kReachableResult, "ReachableResult",
                                         &ReachableResultPropInit);
}
const JsonTypeInfo<Models::List<Models::ReachableResult>>& Context::IListReachableResult() const {
  return ListOf<&Context::ReachableResult>(kIListReachableResult, "list of ReachableResult");
}
// Slots 25 and 26, although defined here beside slots 5 to 8. Accessors find their slot by
// enumerator, so the order of these definitions is free, unlike that of the entry table.
const JsonTypeInfo<Models::ContactResult>& Context::ContactResult() const {
  return Object<Models::ContactResult>(kContactResult, "ContactResult", &ContactResultPropInit);
}
const JsonTypeInfo<Models::List<Models::ContactResult>>& Context::IListContactResult() const {
  return ListOf<&Context::ContactResult>(kIListContactResult, "list of ContactResult");
}

// Settings documents.

const JsonTypeInfo<Models::FaxSettings>& Context::FaxSettings() const {
  return Object<Models::FaxSettings>(kFaxSettings, "FaxSettings", &FaxSettingsPropInit);
}
const JsonTypeInfo<Models::List<Models::FaxSettings>>& Context::IListFaxSettings() const {
  return ListOf<&Context::FaxSettings>(kIListFaxSettings, "list of FaxSettings");
}
const JsonTypeInfo<Models::ContactSettings>& Context::ContactSettings() const {
  return Object<Models::ContactSettings>(kContactSettings, "ContactSettings",
                                         &ContactSettingsPropInit);
}
const JsonTypeInfo<Models::List<Models::ContactSettings>>& Context::IListContactSettings() const {
  return ListOf<&Context::ContactSettings>(kIListContactSettings, "list of ContactSettings");
}
const JsonTypeInfo<Models::FaxJob>& Context::FaxJob() const {
  return Object<Models::FaxJob>(kFaxJob, "FaxJob", &FaxJobPropInit);
}
const JsonTypeInfo<Models::List<Models::FaxJob>>& Context::IListFaxJob() const {
  return ListOf<&Context::FaxJob>(kIListFaxJob, "list of FaxJob");
}
const JsonTypeInfo<Models::FaxFile>& Context::FaxFile() const {
  return Object<Models::FaxFile>(kFaxFile, "FaxFile", &FaxFilePropInit);
}
const JsonTypeInfo<Models::List<Models::FaxFile>>& Context::IListFaxFile() const {
  return ListOf<&Context::FaxFile>(kIListFaxFile, "list of FaxFile");
}
const JsonTypeInfo<Models::FaxContact>& Context::FaxContact() const {
  return Object<Models::FaxContact>(kFaxContact, "FaxContact", &FaxContactPropInit);
}
const JsonTypeInfo<Models::List<Models::FaxContact>>& Context::IListFaxContact() const {
  return ListOf<&Context::FaxContact>(kIListFaxContact, "list of FaxContact");
}

// Description documents.

const JsonTypeInfo<Models::ConnectorInfo>& Context::ConnectorInfo() const {
  return Object<Models::ConnectorInfo>(kConnectorInfo, "ConnectorInfo", &ConnectorInfoPropInit);
}
const JsonTypeInfo<Models::List<Models::ConnectorInfo>>& Context::IListConnectorInfo() const {
  return ListOf<&Context::ConnectorInfo>(kIListConnectorInfo, "list of ConnectorInfo");
}
const JsonTypeInfo<Models::KeyValue>& Context::KeyValue() const {
  return Object<Models::KeyValue>(kKeyValue, "KeyValue", &KeyValuePropInit);
}
const JsonTypeInfo<Models::List<Models::KeyValue>>& Context::IListKeyValue() const {
  return ListOf<&Context::KeyValue>(kIListKeyValue, "list of KeyValue");
}
const JsonTypeInfo<Models::DisplayFaxSetting>& Context::DisplayFaxSetting() const {
  return Object<Models::DisplayFaxSetting>(kDisplayFaxSetting, "DisplayFaxSetting",
                                           &DisplayFaxSettingPropInit);
}
const JsonTypeInfo<Models::List<Models::DisplayFaxSetting>>& Context::IListDisplayFaxSetting()
    const {
  return ListOf<&Context::DisplayFaxSetting>(kIListDisplayFaxSetting, "list of DisplayFaxSetting");
}

// The service's answer records.

const JsonTypeInfo<ApiModels::ApiResult>& Context::ApiResult() const {
  // Records from ApiModels follow the same path as those from Models, and their lists use
  // Models::List too.
  return Object<ApiModels::ApiResult>(kApiResult, "ApiResult", &ApiResultPropInit);
}
const JsonTypeInfo<Models::List<ApiModels::ApiResult>>& Context::IListApiResult() const {
  return ListOf<&Context::ApiResult>(kIListApiResult, "list of ApiResult");
}
const JsonTypeInfo<ApiModels::ApiContactResult>& Context::ApiContactResult() const {
  return Object<ApiModels::ApiContactResult>(kApiContactResult, "ApiContactResult",
                                             &ApiContactResultPropInit);
}
const JsonTypeInfo<Models::List<ApiModels::ApiContactResult>>& Context::IListApiContactResult()
    const {
  return ListOf<&Context::ApiContactResult>(kIListApiContactResult, "list of ApiContactResult");
}
const JsonTypeInfo<ApiModels::ApiContact>& Context::ApiContact() const {
  return Object<ApiModels::ApiContact>(kApiContact, "ApiContact", &ApiContactPropInit);
}
// The last slot, 32. Its element description in slot 31 was built by the table entry just before
// it.
const JsonTypeInfo<Models::List<ApiModels::ApiContact>>& Context::IListApiContact() const {
  return ListOf<&Context::ApiContact>(kIListApiContact, "list of ApiContact");
}

}  // namespace TovraneConnector
