#pragma once

#include <optional>

#include "platform/http/Address.h"
#include "platform/http/ProxySettings.h"

namespace TovraneConnector::Platform::Http {

// The operating system's own proxy settings for a request to `address`, consulted when no
// environment variable names a proxy; nullopt when the system has none to offer (always on
// Linux, which keeps no proxy settings of its own).
std::optional<ProxyChoice> SystemProxy(const Address& address);

}  // namespace TovraneConnector::Platform::Http
