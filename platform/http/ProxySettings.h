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

// The proxy `value` as the HTTP library takes it: scheme://[user:password@]host[:port], the
// port as written (the library has its own default), the credentials kept for the proxy. A
// value without "://" is an http proxy. The schemes http, https, socks4, socks4a, socks5 and
// socks5h are accepted. Raises InvalidAddressFailure for any other value, and for one that
// holds a control character, written or percent-encoded in the user name or password (the
// library would drop such a proxy and connect directly). The failure text names `source`
// ("the environment variable http_proxy") and shows the value only through ShowAddress.
std::string ParseProxyAddress(std::string_view value, std::string_view source);

// Looks up one environment variable by its exact name; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The system's proxy configuration for an address of `scheme` ("http" or "https"):
// http_proxy / HTTP_PROXY for http, https_proxy / HTTPS_PROXY for https, then all_proxy /
// ALL_PROXY; the bypass list from no_proxy / NO_PROXY. The lower-case name wins, empty
// values count as unset. HTTP_PROXY is ignored in a CGI process (GATEWAY_INTERFACE set),
// where a request's "Proxy" header would arrive in it. The chosen proxy is checked and
// normalised by ParseProxyAddress, so a malformed one raises InvalidAddressFailure naming the
// variable, before any connection.
ProxyChoice ChooseProxy(std::string_view scheme, const EnvironmentLookup& lookup);

// The proxy for a request to `address`: ChooseProxy over the process's environment, then,
// when no variable names a proxy, the operating system's settings (SystemProxy). Raises what
// ChooseProxy above raises.
ProxyChoice ChooseProxy(const Address& address);

// The proxy that a list of the system's settings, such as "a:1" or "http=a:1;https=b:2",
// names for `scheme`: the entry for the scheme (its name in any case), else the first entry
// without a scheme, else the first "socks" entry as a SOCKS version 4 proxy
// ("socks4://host:port"); empty when none serves. An entry with nothing after its "=" names
// no proxy. Entries are separated by ";" or blanks.
std::string ProxyForScheme(std::string_view list, std::string_view scheme);

// Whether a bypass list of the system's settings sends a request to `host` (as an address
// holds it: an IPv6 address in brackets) past the proxy: an entry matches the host, "*"
// standing for any run of characters and letters matching either case ("*.example.com",
// "10.*"), and "<local>" stands for the local machine and for every host name without a dot.
bool Bypassed(std::string_view bypassList, std::string_view host);

}  // namespace TovraneConnector::Platform::Http
