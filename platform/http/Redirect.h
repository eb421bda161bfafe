#pragma once

#include <optional>
#include <string_view>

#include "platform/http/Address.h"

// The client's redirect rules, apart from the transfer that applies them.
namespace TovraneConnector::Platform::Http {

// The target of a redirect: `location` (absolute, or relative to `base`) resolved as RFC 3986
// section 5 does; nullopt when the target is not a valid http or https address.
std::optional<Address> ResolveLocation(const Address& base, std::string_view location);

namespace Redirect {

// The most redirects followed in a row; the answer to the request after the last one is the
// final answer, redirect or not.
inline constexpr int kMaxRedirects = 50;

// Whether an answer with `status` is followed when it carries a Location: 300 to 303, 307
// and 308.
bool IsRedirectStatus(long status);

// Whether the request is repeated as a GET without a body (300 to 303) rather than with its
// method and body unchanged (307, 308).
bool TurnsIntoGet(long status);

// Whether a redirect from an address of scheme `from` to one of scheme `to` (lower case) is
// followed: only to http or https, and never from https down to http.
bool MayFollow(std::string_view from, std::string_view to);

}  // namespace Redirect
}  // namespace TovraneConnector::Platform::Http
