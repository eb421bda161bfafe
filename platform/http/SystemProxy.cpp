#include "platform/http/SystemProxy.h"

namespace TovraneConnector::Platform::Http {

std::optional<ProxyChoice> SystemProxy(std::string_view /*url*/) { return std::nullopt; }

}  // namespace TovraneConnector::Platform::Http
