#pragma once

#include <optional>

#include "models/ApiModels.h"
#include "models/Models.h"

// The mapping of the fax service's answers into the connector's results. Each mapping raises
// NullAccessFailure when the record it is given, or a part of it that it needs, is absent.
namespace TovraneConnector::ModelExtentions {

// `success` from `Status`; `message` from `StatusCode`, `Message` and, for a failed call,
// `Extra`; `result` from `Data`; `code` stays 0.
Models::Result ToResult(const std::optional<ApiModels::ApiResult>& apiResult);

// `reachable` from `success`.
Models::ReachableResult ToReachableResult(const std::optional<Models::Result>& apiResult);

// One contact result per element of `Data`, in order. Fails as a whole when `Data`, one of
// its elements or an element's `Type` is absent.
Models::List<Models::ContactResult> ToContactResultList(
    const std::optional<ApiModels::ApiContactResult>& apiContactResult);

// The contact as the connector reports it, its texts cleaned up. Fails when `Type` is absent.
Models::ContactResult ToContactResult(const std::optional<ApiModels::ApiContact>& apiContact);

}  // namespace TovraneConnector::ModelExtentions
