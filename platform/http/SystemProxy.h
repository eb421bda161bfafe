#pragma once

#include <optional>
#include <string_view>

#include "platform/http/ProxySettings.h"

namespace TovraneConnector::Platform::Http {

// The operating system's own proxy settings for a request to `url`, consulted when no
// environment variable names a proxy; nullopt when the system has none to offer (always on
// Linux, which keeps no proxy settings of its own).
std::optional<ProxyChoice> SystemProxy(std::string_view url);

}  // namespace TovraneConnector::Platform::Http
