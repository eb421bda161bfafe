#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http/Address.h"

namespace TovraneConnector::Platform::Http {

// The proxy for one request and the hosts that bypass it, both as libcurl takes them. An
// empty `proxy` means a direct connection; an empty `noProxy` means no host bypasses.
struct ProxyChoice {
  std::string proxy;
  std::string noProxy;

  friend bool operator==(const ProxyChoice&, const ProxyChoice&) = default;
};

// Looks up one environment variable; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The system's proxy configuration for an address of `scheme` ("http" or "https"):
// http_proxy / HTTP_PROXY for http, https_proxy / HTTPS_PROXY for https, then all_proxy /
// ALL_PROXY; the bypass list from no_proxy / NO_PROXY. The lower-case name wins, empty
// values count as unset. HTTP_PROXY is ignored in a CGI process (GATEWAY_INTERFACE set),
// where a request's "Proxy" header would arrive in it. The chosen proxy is checked and
// normalised by ParseProxyAddress: one written without a scheme is an http proxy, its
// credentials are kept for the proxy, and a malformed one raises InvalidAddressFailure naming
// the variable, before any connection.
ProxyChoice ChooseProxy(std::string_view scheme, const EnvironmentLookup& lookup);

// The proxy for a request to `address`: ChooseProxy over the process's environment, then,
// when no variable names a proxy, the operating system's settings (SystemProxy). Raises what
// ChooseProxy above raises.
ProxyChoice ChooseProxy(const Address& address);

}  // namespace TovraneConnector::Platform::Http
