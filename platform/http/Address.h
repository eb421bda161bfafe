#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Addresses as requests are formed from them: parsed, checked and normalised without any name
// look-up or connection, and shown in failure texts without a user name or password.
namespace TovraneConnector::Platform::Http {

// An absolute http or https address, parsed and normalised the way a request is formed from it.
struct Address {
  std::string scheme;            // "http" or "https", lower case
  std::string host;              // lower case; an international name in its ASCII (punycode)
                                 // form; an IPv6 address in brackets
  std::optional<uint16_t> port;  // absent when the address names none or the scheme's default
  std::string pathAndQuery;      // at least "/"; dot segments removed; every character outside
                                 // the URI's allowed set percent-encoded; no fragment

  // What the HTTP library is given: scheme://host[:port]pathAndQuery. Never a user name or
  // password: the address drops them.
  std::string ToUrl() const;

  friend bool operator==(const Address&, const Address&) = default;
};

// Parses `text` as an absolute http or https address. Blanks, tabs and line ends around it are
// ignored; a user name and password are dropped; a backslash before the query counts as a
// slash. Raises UnsupportedSchemeFailure for another scheme and InvalidAddressFailure for a
// relative or scheme-less text, a NUL, an empty host, a bad port, a malformed host, and an "@"
// after the host (a password holding "/", "?" or "#" unescaped, which would otherwise turn part
// of it into the host or the path). Failure texts show the address only through ShowAddress.
Address ParseAddress(std::string_view text);

// scheme://host[:port]path of `address`, for failure texts: no query, which may hold secrets.
std::string ShowAddress(const Address& address);

// `text` as a failure text may show it: from its parsed form where it parses as an http or
// https address; else the text itself (without query or fragment) when it is printable ASCII
// without an "@" and with digits alone in the place of the port, so holds no user name or
// password; else "scheme://..." or "..." alone.
std::string ShowAddress(std::string_view text);

}  // namespace TovraneConnector::Platform::Http
