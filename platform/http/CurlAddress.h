#pragma once

#include <optional>
#include <string>
#include <string_view>

// The addresses of an exchange, read with libcurl's URL API.
namespace TovraneConnector::Platform::Http {

// An address that the URL API accepted, without user name and password, with its scheme in
// lower case.
struct RequestAddress {
  std::string url;
  std::string scheme;
};

// The address a request goes to, checked before any connection is made. Raises
// InvalidAddressFailure for a text that is not an absolute address and
// UnsupportedSchemeFailure for a scheme other than http and https.
RequestAddress ParseRequestAddress(std::string_view text);

// The target of a redirect: `location` resolved against the address just used; nullopt when
// it cannot be resolved.
std::optional<RequestAddress> ResolveRedirect(const RequestAddress& current,
                                              const std::string& location);

// `address` as failure texts show it.
std::string ShowRequestAddress(const RequestAddress& address);

}  // namespace TovraneConnector::Platform::Http
