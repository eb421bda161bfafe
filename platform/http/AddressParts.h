#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http/Address.h"

// The pieces that the address, redirect and proxy rules of this folder share: an absolute
// address split at its parts and checked, for the sources of this folder only.
namespace TovraneConnector::Platform::Http::AddressParts {

inline constexpr size_t npos = std::string_view::npos;

// Why a text is no usable address; thrown by the functions below and turned into a failure,
// a nullopt or a shown text by their callers.
struct Problem {
  enum Kind { NotAbsolute, Scheme, Invalid } kind;
  const char* reason;
};

// An absolute address split at its parts and checked, before any default is applied.
struct Parts {
  std::string scheme;
  std::optional<std::string> userInfo;  // as written
  std::string host;
  std::optional<uint16_t> port;  // as written
  std::string path;              // encoded, without dot segments, at least "/"
  std::optional<std::string> query;
};

bool IsHttpScheme(std::string_view scheme);

// The characters that a user name and password, or a path, hold unescaped (RFC 3986).
bool InUserInfo(char c);
bool InPath(char c);

// `text` with every byte that `allowed` refuses written as %XX (UTF-8 bytes, upper-case hex);
// a valid escape is kept as written, a percent sign that starts none is escaped itself.
std::string Encode(std::string_view text, bool (*allowed)(char));

// `text` with every valid %XX escape turned into its byte.
std::string Decode(std::string_view text);

// `text` without the blanks, tabs and line ends around it, which copied addresses often carry.
std::string_view TrimBlanks(std::string_view text);

// Whether `text` is an IPv4 address as RFC 3986 writes one: four decimal parts of 0 to 255,
// without leading zeros, separated by dots.
bool IsIpv4(std::string_view text);

// Where the colon after the scheme stands; npos for a text that starts with no scheme, so is
// relative.
size_t SchemeEnd(std::string_view text);

// `text` with every backslash before its query or fragment read as a slash, as the users'
// platform reads http and https addresses.
std::string Slashed(std::string_view text);

// RFC 3986 section 5.2.4: "." and ".." segments removed; empty segments stay.
std::string RemoveDotSegments(std::string_view input);

// The path and query of `tail` (what follows the authority), encoded; the fragment dropped.
void SetPathAndQuery(std::string_view tail, Parts& parts);

// Reads "//authority" and what follows it into `parts`, whose scheme is set. With
// `refuseStrayAt`, an "@" after the host is a problem (a password holding "/", "?" or "#").
void ReadHierarchy(std::string_view rest, bool refuseStrayAt, Parts& parts);

// `text` as an absolute address of a scheme that `acceptScheme` accepts.
Parts ParseAbsolute(std::string_view text, bool (*acceptScheme)(std::string_view),
                    bool refuseStrayAt);

// scheme://[userInfo@]host[:port]
std::string Origin(std::string_view scheme, const std::optional<std::string>& userInfo,
                   std::string_view host, std::optional<uint16_t> port);

void AppendQuery(const std::optional<std::string>& query, std::string& pathAndQuery);

// The request address of `parts`, an http or https address: a default port is not named.
Address ToAddress(Parts parts);

// `text`, which does not parse, as a failure text may show it (see ShowAddress).
std::string ShowUnparsed(std::string_view text);

}  // namespace TovraneConnector::Platform::Http::AddressParts
