#pragma once

#include <array>

namespace TovraneConnector::Testing {

// The environment variables by which the HTTP client picks a proxy, and the CGI marker that
// changes how it reads them. Tests remove them all, so the machine's own proxy settings
// never stand between the connector and a loopback service.
inline constexpr std::array kProxyVariables{
    "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",       "all_proxy",
    "ALL_PROXY",  "no_proxy",   "NO_PROXY",    "GATEWAY_INTERFACE",
};

}  // namespace TovraneConnector::Testing
