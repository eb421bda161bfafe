#include "models/JsonSourceGenerationContext.h"

#include <algorithm>
#include <cassert>
#include <span>
#include <type_traits>
#include <typeinfo>

#include "models/JsonPropertyTables.h"

namespace TovraneConnector {

namespace {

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

// The type an accessor of the context describes.
template <auto Accessor>
using DescribedBy =
    typename std::remove_cvref_t<decltype((std::declval<const Context&>().*Accessor)())>::Type;

// One description of the context: the type it describes and its accessor.
struct DescriptionEntry {
  std::type_index type;
  const JsonTypeInfoBase& (*accessor)(const Context&);
};

// The context's descriptions, one accessor each, in the order of their cache positions. A
// description's position is found from the type it describes, so this list is the only one
// kept by hand.
template <auto... Accessors>
struct DescriptionTable {
  static constexpr size_t kCount = sizeof...(Accessors);

  // The position of the description of T; kCount where none describes it.
  template <class T>
  static constexpr size_t IndexOf() {
    constexpr bool matches[] = {std::is_same_v<T, DescribedBy<Accessors>>...};
    size_t index = 0;
    while (index < kCount && !matches[index]) ++index;
    return index;
  }

  // Whether each description is found at its own position: no two describe the same type.
  static constexpr bool TypesDistinct() {
    constexpr size_t found[] = {IndexOf<DescribedBy<Accessors>>()...};
    for (size_t i = 0; i < kCount; ++i) {
      if (found[i] != i) return false;
    }
    return true;
  }

  static std::span<const DescriptionEntry> Entries() {
    static const DescriptionEntry entries[] = {
        {typeid(DescribedBy<Accessors>), [](const Context& context) -> const JsonTypeInfoBase& {
           return (context.*Accessors)();
         }}...};
    return entries;
  }
};

// The descriptions that only properties use, then the registered types.
using Descriptions = DescriptionTable<
    &Context::Int32, &Context::Boolean, &Context::String, &Context::Guid, &Context::IListString,
    &Context::Result, &Context::IListResult, &Context::ReachableResult,
    &Context::IListReachableResult, &Context::FaxSettings, &Context::IListFaxSettings,
    &Context::DisplayFaxSetting, &Context::IListDisplayFaxSetting, &Context::FaxJob,
    &Context::IListFaxJob, &Context::FaxFile, &Context::IListFaxFile, &Context::FaxContact,
    &Context::IListFaxContact, &Context::ConnectorInfo, &Context::IListConnectorInfo,
    &Context::KeyValue, &Context::IListKeyValue, &Context::ContactSettings,
    &Context::IListContactSettings, &Context::ContactResult, &Context::IListContactResult,
    &Context::ApiResult, &Context::IListApiResult, &Context::ApiContactResult,
    &Context::IListApiContactResult, &Context::ApiContact, &Context::IListApiContact>;

static_assert(Descriptions::TypesDistinct());

// GetTypeInfo answers for the registered types only.
constexpr size_t kFirstRegistered = Descriptions::IndexOf<Models::Result>();

}  // namespace

JsonSourceGenerationContext::JsonSourceGenerationContext(const JsonSerializerOptions& options)
    : options_(options), descriptions_(Descriptions::kCount) {
  // Every description is built here, each through its accessor so that the descriptions it
  // refers to are built first; afterwards they are only read, from any thread.
  for (const DescriptionEntry& entry : Descriptions::Entries()) entry.accessor(*this);
  assert(std::ranges::all_of(descriptions_, [](const auto& built) { return built != nullptr; }));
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

const JsonTypeInfoBase* JsonSourceGenerationContext::GetTypeInfo(std::type_index type) const {
  for (const DescriptionEntry& entry : Descriptions::Entries().subspan(kFirstRegistered)) {
    if (entry.type == type) return &entry.accessor(*this);
  }
  return nullptr;
}

template <class T, class Build>
const JsonTypeInfo<T>& JsonSourceGenerationContext::Cached(Build build) const {
  constexpr size_t index = Descriptions::IndexOf<T>();
  static_assert(index < Descriptions::kCount, "every accessor stands in the description table");
  auto& built = descriptions_[index];
  // Empty only while the constructor builds the descriptions.
  if (!built) built = std::make_unique<JsonTypeInfo<T>>(build());
  return static_cast<const JsonTypeInfo<T>&>(*built);
}

template <class T>
const JsonTypeInfo<T>& JsonSourceGenerationContext::Value(JsonValueKind kind,
                                                          std::string_view name) const {
  return Cached<T>([&] { return MakeValueInfo<T>(kind, name, options_); });
}

template <class R>
const JsonTypeInfo<R>& JsonSourceGenerationContext::Object(std::string_view name,
                                                           PropInit propInit) const {
  return Cached<R>([&] { return MakeObjectInfo<R>(name, propInit(*this), options_); });
}

template <auto Element>
const auto& JsonSourceGenerationContext::ListOf(std::string_view name) const {
  using E = typename std::remove_cvref_t<decltype((this->*Element)())>::Type;
  return Cached<Models::List<E>>(
      [&] { return MakeListInfo<E>(name, (this->*Element)(), options_); });
}

// Value descriptions and the list of text.

const JsonTypeInfo<int32_t>& Context::Int32() const {
  return Value<int32_t>(JsonValueKind::Int32, "Int32");
}
const JsonTypeInfo<bool>& Context::Boolean() const {
  return Value<bool>(JsonValueKind::Boolean, "Boolean");
}
const JsonTypeInfo<std::string>& Context::String() const {
  return Value<std::string>(JsonValueKind::String, "String");
}
const JsonTypeInfo<Platform::Guid>& Context::Guid() const {
  return Value<Platform::Guid>(JsonValueKind::Guid, "Guid");
}
const JsonTypeInfo<Models::List<std::string>>& Context::IListString() const {
  return ListOf<&Context::String>("list of String");
}

// Outcome documents.

const JsonTypeInfo<Models::Result>& Context::Result() const {
  return Object<Models::Result>("Result", &ResultPropInit);
}
const JsonTypeInfo<Models::List<Models::Result>>& Context::IListResult() const {
  return ListOf<&Context::Result>("list of Result");
}
const JsonTypeInfo<Models::ReachableResult>& Context::ReachableResult() const {
  return Object<Models::ReachableResult>("ReachableResult", &ReachableResultPropInit);
}
const JsonTypeInfo<Models::List<Models::ReachableResult>>& Context::IListReachableResult() const {
  return ListOf<&Context::ReachableResult>("list of ReachableResult");
}
const JsonTypeInfo<Models::ContactResult>& Context::ContactResult() const {
  return Object<Models::ContactResult>("ContactResult", &ContactResultPropInit);
}
const JsonTypeInfo<Models::List<Models::ContactResult>>& Context::IListContactResult() const {
  return ListOf<&Context::ContactResult>("list of ContactResult");
}

// Settings documents.

const JsonTypeInfo<Models::FaxSettings>& Context::FaxSettings() const {
  return Object<Models::FaxSettings>("FaxSettings", &FaxSettingsPropInit);
}
const JsonTypeInfo<Models::List<Models::FaxSettings>>& Context::IListFaxSettings() const {
  return ListOf<&Context::FaxSettings>("list of FaxSettings");
}
const JsonTypeInfo<Models::ContactSettings>& Context::ContactSettings() const {
  return Object<Models::ContactSettings>("ContactSettings", &ContactSettingsPropInit);
}
const JsonTypeInfo<Models::List<Models::ContactSettings>>& Context::IListContactSettings() const {
  return ListOf<&Context::ContactSettings>("list of ContactSettings");
}
const JsonTypeInfo<Models::FaxJob>& Context::FaxJob() const {
  return Object<Models::FaxJob>("FaxJob", &FaxJobPropInit);
}
const JsonTypeInfo<Models::List<Models::FaxJob>>& Context::IListFaxJob() const {
  return ListOf<&Context::FaxJob>("list of FaxJob");
}
const JsonTypeInfo<Models::FaxFile>& Context::FaxFile() const {
  return Object<Models::FaxFile>("FaxFile", &FaxFilePropInit);
}
const JsonTypeInfo<Models::List<Models::FaxFile>>& Context::IListFaxFile() const {
  return ListOf<&Context::FaxFile>("list of FaxFile");
}
const JsonTypeInfo<Models::FaxContact>& Context::FaxContact() const {
  return Object<Models::FaxContact>("FaxContact", &FaxContactPropInit);
}
const JsonTypeInfo<Models::List<Models::FaxContact>>& Context::IListFaxContact() const {
  return ListOf<&Context::FaxContact>("list of FaxContact");
}

// Description documents.

const JsonTypeInfo<Models::ConnectorInfo>& Context::ConnectorInfo() const {
  return Object<Models::ConnectorInfo>("ConnectorInfo", &ConnectorInfoPropInit);
}
const JsonTypeInfo<Models::List<Models::ConnectorInfo>>& Context::IListConnectorInfo() const {
  return ListOf<&Context::ConnectorInfo>("list of ConnectorInfo");
}
const JsonTypeInfo<Models::KeyValue>& Context::KeyValue() const {
  return Object<Models::KeyValue>("KeyValue", &KeyValuePropInit);
}
const JsonTypeInfo<Models::List<Models::KeyValue>>& Context::IListKeyValue() const {
  return ListOf<&Context::KeyValue>("list of KeyValue");
}
const JsonTypeInfo<Models::DisplayFaxSetting>& Context::DisplayFaxSetting() const {
  return Object<Models::DisplayFaxSetting>("DisplayFaxSetting", &DisplayFaxSettingPropInit);
}
const JsonTypeInfo<Models::List<Models::DisplayFaxSetting>>& Context::IListDisplayFaxSetting()
    const {
  return ListOf<&Context::DisplayFaxSetting>("list of DisplayFaxSetting");
}

// The service's answer records.

const JsonTypeInfo<ApiModels::ApiResult>& Context::ApiResult() const {
  return Object<ApiModels::ApiResult>("ApiResult", &ApiResultPropInit);
}
const JsonTypeInfo<Models::List<ApiModels::ApiResult>>& Context::IListApiResult() const {
  return ListOf<&Context::ApiResult>("list of ApiResult");
}
const JsonTypeInfo<ApiModels::ApiContactResult>& Context::ApiContactResult() const {
  return Object<ApiModels::ApiContactResult>("ApiContactResult", &ApiContactResultPropInit);
}
const JsonTypeInfo<Models::List<ApiModels::ApiContactResult>>& Context::IListApiContactResult()
    const {
  return ListOf<&Context::ApiContactResult>("list of ApiContactResult");
}
const JsonTypeInfo<ApiModels::ApiContact>& Context::ApiContact() const {
  return Object<ApiModels::ApiContact>("ApiContact", &ApiContactPropInit);
}
const JsonTypeInfo<Models::List<ApiModels::ApiContact>>& Context::IListApiContact() const {
  return ListOf<&Context::ApiContact>("list of ApiContact");
}

}  // namespace TovraneConnector
