#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "models/ApiModels.h"
#include "models/JsonSerializerOptions.h"
#include "models/JsonTypeInfo.h"
#include "models/Models.h"
#include "platform/core/Guid.h"

namespace TovraneConnector {

// The serialisation context: the one source of type descriptions for every JSON document the
// connector reads or writes. Its constructor builds every description; from then on it only
// reads them, so it may be shared between threads.
class JsonSourceGenerationContext {
 public:
  // The shared context, created on first access; the only one the connector uses.
  static JsonSourceGenerationContext& Default();

  // The options set the context was made for (indented writing on, nothing left out).
  const JsonSerializerOptions& GeneratedSerializerOptions() const;
  // The context's own read-only copy of that set, which its descriptions work with.
  const JsonSerializerOptions& Options() const { return options_; }

  // The description of one of the 28 registered types (each record and the list of it), or
  // nullptr for any other type.
  const JsonTypeInfoBase* GetTypeInfo(std::type_index type) const;

  // Descriptions that only properties use.
  const JsonTypeInfo<int32_t>& Int32() const;
  const JsonTypeInfo<bool>& Boolean() const;
  const JsonTypeInfo<std::string>& String() const;
  const JsonTypeInfo<Platform::Guid>& Guid() const;
  const JsonTypeInfo<Models::List<std::string>>& IListString() const;

  // Registered types.
  const JsonTypeInfo<Models::Result>& Result() const;
  const JsonTypeInfo<Models::List<Models::Result>>& IListResult() const;
  const JsonTypeInfo<Models::ReachableResult>& ReachableResult() const;
  const JsonTypeInfo<Models::List<Models::ReachableResult>>& IListReachableResult() const;
  const JsonTypeInfo<Models::FaxSettings>& FaxSettings() const;
  const JsonTypeInfo<Models::List<Models::FaxSettings>>& IListFaxSettings() const;
  const JsonTypeInfo<Models::DisplayFaxSetting>& DisplayFaxSetting() const;
  const JsonTypeInfo<Models::List<Models::DisplayFaxSetting>>& IListDisplayFaxSetting() const;
  const JsonTypeInfo<Models::FaxJob>& FaxJob() const;
  const JsonTypeInfo<Models::List<Models::FaxJob>>& IListFaxJob() const;
  const JsonTypeInfo<Models::FaxFile>& FaxFile() const;
  const JsonTypeInfo<Models::List<Models::FaxFile>>& IListFaxFile() const;
  const JsonTypeInfo<Models::FaxContact>& FaxContact() const;
  const JsonTypeInfo<Models::List<Models::FaxContact>>& IListFaxContact() const;
  const JsonTypeInfo<Models::ConnectorInfo>& ConnectorInfo() const;
  const JsonTypeInfo<Models::List<Models::ConnectorInfo>>& IListConnectorInfo() const;
  const JsonTypeInfo<Models::KeyValue>& KeyValue() const;
  const JsonTypeInfo<Models::List<Models::KeyValue>>& IListKeyValue() const;
  const JsonTypeInfo<Models::ContactSettings>& ContactSettings() const;
  const JsonTypeInfo<Models::List<Models::ContactSettings>>& IListContactSettings() const;
  const JsonTypeInfo<Models::ContactResult>& ContactResult() const;
  const JsonTypeInfo<Models::List<Models::ContactResult>>& IListContactResult() const;
  const JsonTypeInfo<ApiModels::ApiResult>& ApiResult() const;
  const JsonTypeInfo<Models::List<ApiModels::ApiResult>>& IListApiResult() const;
  const JsonTypeInfo<ApiModels::ApiContactResult>& ApiContactResult() const;
  const JsonTypeInfo<Models::List<ApiModels::ApiContactResult>>& IListApiContactResult() const;
  const JsonTypeInfo<ApiModels::ApiContact>& ApiContact() const;
  const JsonTypeInfo<Models::List<ApiModels::ApiContact>>& IListApiContact() const;

  JsonSourceGenerationContext(const JsonSourceGenerationContext&) = delete;
  JsonSourceGenerationContext& operator=(const JsonSourceGenerationContext&) = delete;

 private:
  explicit JsonSourceGenerationContext(const JsonSerializerOptions& options);

  using PropInit = std::vector<JsonPropertyInfo> (*)(const JsonSourceGenerationContext&);

  // The description of T, built by `build` on the first request (which only the constructor
  // makes) and kept at the position the description table gives T.
  template <class T, class Build>
  const JsonTypeInfo<T>& Cached(Build build) const;
  template <class T>
  const JsonTypeInfo<T>& Value(JsonValueKind kind, std::string_view name) const;
  template <class R>
  const JsonTypeInfo<R>& Object(std::string_view name, PropInit propInit) const;
  // A list description whose element description comes from the accessor `Element`.
  template <auto Element>
  const auto& ListOf(std::string_view name) const;

  const JsonSerializerOptions options_;
  // Filled by the constructor through the const accessors, which build on the first request
  // so that each description finds the ones it refers to; read only after construction.
  mutable std::vector<std::unique_ptr<JsonTypeInfoBase>> descriptions_;
};

}  // namespace TovraneConnector
