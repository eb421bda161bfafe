#include "platform/http/AddressParts.h"

#include <algorithm>
#include <utility>

#include "platform/core/Ascii.h"
#include "platform/http/HttpText.h"
#include "platform/text/Idn.h"

namespace TovraneConnector::Platform::Http::AddressParts {

namespace {

constexpr Problem kNotAbsolute{Problem::NotAbsolute, "it does not start with a scheme and \"//\""};
constexpr Problem kScheme{Problem::Scheme, "its scheme is not accepted"};
constexpr Problem kNul{Problem::Invalid, "it holds a NUL character"};
constexpr Problem kNoHost{Problem::Invalid, "it names no host"};
constexpr Problem kBadPort{Problem::Invalid, "its port is not a number from 0 to 65535"};
constexpr Problem kBadIpv6{Problem::Invalid, "its IPv6 address is malformed"};
constexpr Problem kBadHost{Problem::Invalid,
                           "its host holds a character that a host name cannot hold"};
constexpr Problem kBadIdn{Problem::Invalid, "its host is not a valid international domain name"};
constexpr Problem kStrayAt{Problem::Invalid,
                           "an \"@\" follows its host (a password writes \"/\", \"?\", \"#\" and "
                           "\"@\" as %2F, %3F, %23 and %40)"};

using Ascii::HexValue;
using Ascii::IsAlpha;
using Ascii::IsDigit;
using Ascii::IsUnreserved;

bool IsHex(char c) { return HexValue(c) >= 0; }
bool IsSubDelim(char c) { return std::string_view("!$&'()*+,;=").find(c) != npos; }
}  // namespace

bool InUserInfo(char c) { return IsUnreserved(c) || IsSubDelim(c) || c == ':'; }
bool InPath(char c) { return InUserInfo(c) || c == '@' || c == '/'; }

namespace {

bool InQuery(char c) { return InPath(c) || c == '?'; }

}  // namespace

bool IsHttpScheme(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

// `text` without the blanks, tabs and line ends around it, which copied addresses often carry.
std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Where the colon after the scheme stands (RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" /
// "." ) ":"); npos for a text that starts with no scheme, so is relative.
size_t SchemeEnd(std::string_view text) {
  if (text.empty() || !IsAlpha(text[0])) return npos;
  for (size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ':') return i;
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return npos;
  }
  return npos;
}

// `text` with every backslash before its query or fragment read as a slash, as the users'
// platform reads http and https addresses.
std::string Slashed(std::string_view text) {
  std::string slashed(text);
  for (size_t i = 0; i < slashed.size() && slashed[i] != '?' && slashed[i] != '#'; ++i) {
    if (slashed[i] == '\\') slashed[i] = '/';
  }
  return slashed;
}

// `text` with every byte that `allowed` refuses written as %XX (UTF-8 bytes, upper-case hex);
// a valid escape is kept as written, a percent sign that starts none is escaped itself.
std::string Encode(std::string_view text, bool (*allowed)(char)) {
  std::string encoded;
  encoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool escape = c == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2]);
    if (escape || allowed(c)) {
      encoded += c;
    } else {
      AppendPercentEscape(encoded, c);
    }
  }
  return encoded;
}

std::string Decode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2])) {
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

// RFC 3986 section 5.2.4: "." and ".." segments removed; empty segments stay.
std::string RemoveDotSegments(std::string_view input) {
  std::string output;
  const auto dropLastSegment = [&output] {
    const size_t slash = output.rfind('/');
    output.erase(slash == npos ? 0 : slash);
  };
  while (!input.empty()) {
    if (input.starts_with("../")) {
      input.remove_prefix(3);
    } else if (input.starts_with("./") || input.starts_with("/./")) {
      input.remove_prefix(2);
    } else if (input == "/.") {
      input = "/";
    } else if (input.starts_with("/../") || input == "/..") {
      input = input.size() == 3 ? std::string_view("/") : input.substr(3);
      dropLastSegment();
    } else if (input == "." || input == "..") {
      input = {};
    } else {
      const size_t end = input.find('/', 1);
      output += input.substr(0, end);
      input = end == npos ? std::string_view() : input.substr(end);
    }
  }
  return output;
}

bool IsIpv4(std::string_view text) {
  for (int octet = 0; octet < 4; ++octet) {
    if (octet > 0) {
      if (text.empty() || text[0] != '.') return false;
      text.remove_prefix(1);
    }
    size_t digits = 0;
    int value = 0;
    while (digits < text.size() && digits < 3 && IsDigit(text[digits])) {
      value = value * 10 + (text[digits] - '0');
      ++digits;
    }
    if (digits == 0 || value > 255 || (digits > 1 && text[0] == '0')) return false;
    text.remove_prefix(digits);
  }
  return text.empty();
}

namespace {

// RFC 3986 IPv6address: eight groups of up to four hex digits, one "::" standing for one or
// more zero groups, the last two groups optionally written as an IPv4 address.
bool IsIpv6(std::string_view text) {
  int groups = 0;
  bool compressed = false;
  if (text.starts_with("::")) {
    compressed = true;
    text.remove_prefix(2);
  }
  while (!text.empty()) {
    size_t digits = 0;
    while (digits < text.size() && IsHex(text[digits])) ++digits;
    if (digits < text.size() && text[digits] == '.') {
      if (!IsIpv4(text)) return false;
      groups += 2;
      break;
    }
    if (digits == 0 || digits > 4) return false;
    ++groups;
    text.remove_prefix(digits);
    if (text.empty()) break;
    if (text[0] != ':' || text.size() == 1) return false;
    text.remove_prefix(1);
    if (text[0] == ':') {
      if (compressed) return false;
      compressed = true;
      text.remove_prefix(1);
    }
  }
  return compressed ? groups < 8 : groups == 8;
}

// The host as a request names it: an IPv6 address checked, a name in lower case, an
// international name in its ASCII form (only such a name opens ICU).
std::string NormaliseHost(std::string_view host) {
  if (host.front() == '[') {
    if (!IsIpv6(host.substr(1, host.size() - 2))) throw kBadIpv6;
    return Ascii::ToLower(host);
  }
  std::string ascii;
  bool international = false;
  for (const char c : host) international = international || static_cast<unsigned char>(c) >= 0x80;
  if (international) {
    std::optional<std::string> converted = Idn::NameToAscii(host);
    if (!converted) throw kBadIdn;
    ascii = std::move(*converted);
  } else {
    ascii = Ascii::ToLower(host);
  }
  if (ascii.empty()) throw kNoHost;
  for (const char c : ascii) {
    if (!IsAlpha(c) && !IsDigit(c) && c != '-' && c != '.' && c != '_') throw kBadHost;
  }
  return ascii;
}

std::optional<uint16_t> ParsePort(std::string_view text) {
  if (text.empty()) return std::nullopt;
  unsigned value = 0;
  for (const char c : text) {
    if (!IsDigit(c)) throw kBadPort;
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > 65535) throw kBadPort;
  }
  return static_cast<uint16_t>(value);
}

}  // namespace

// The path and query of `tail` (what follows the authority), encoded; the fragment dropped.
void SetPathAndQuery(std::string_view tail, Parts& parts) {
  const size_t fragment = tail.find('#');
  if (fragment != npos) tail = tail.substr(0, fragment);
  const size_t question = tail.find('?');
  if (question != npos) parts.query = Encode(tail.substr(question + 1), InQuery);
  parts.path = RemoveDotSegments(Encode(tail.substr(0, question), InPath));
  if (parts.path.empty()) parts.path.push_back('/');
}

// Reads "//authority" and what follows it into `parts`, whose scheme is set.
void ReadHierarchy(std::string_view rest, bool refuseStrayAt, Parts& parts) {
  if (!rest.starts_with("//")) throw kNoHost;
  rest.remove_prefix(2);
  const size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  const std::string_view tail = end == npos ? std::string_view() : rest.substr(end);
  if (refuseStrayAt && tail.find('@') != npos) throw kStrayAt;
  // The last "@" ends the user information, so no part of a password can become the host.
  const size_t at = authority.rfind('@');
  if (at != npos) {
    parts.userInfo = authority.substr(0, at);
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  std::optional<std::string_view> port;
  if (host.starts_with('[')) {
    const size_t close = host.find(']');
    if (close == npos) throw kBadIpv6;
    const std::string_view after = host.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') throw kBadHost;
      port = after.substr(1);
    }
    host = host.substr(0, close + 1);
  } else if (const size_t colon = host.find(':'); colon != npos) {
    port = host.substr(colon + 1);
    host = host.substr(0, colon);
  }
  if (host.empty()) throw kNoHost;
  parts.host = NormaliseHost(host);
  if (port) parts.port = ParsePort(*port);
  SetPathAndQuery(tail, parts);
}

Parts ParseAbsolute(std::string_view text, bool (*acceptScheme)(std::string_view),
                    bool refuseStrayAt) {
  if (text.find('\0') != npos) throw kNul;
  text = TrimBlanks(text);
  const size_t colon = SchemeEnd(text);
  if (colon == npos) throw kNotAbsolute;
  Parts parts;
  parts.scheme = Ascii::ToLower(text.substr(0, colon));
  if (!acceptScheme(parts.scheme)) throw kScheme;
  ReadHierarchy(Slashed(text.substr(colon + 1)), refuseStrayAt, parts);
  return parts;
}

// scheme://[userInfo@]host[:port]
std::string Origin(std::string_view scheme, const std::optional<std::string>& userInfo,
                   std::string_view host, std::optional<uint16_t> port) {
  std::string text(scheme);
  text += "://";
  if (userInfo) {
    text += *userInfo;
    text += '@';
  }
  text += host;
  if (port) {
    text += ':';
    text += std::to_string(*port);
  }
  return text;
}

void AppendQuery(const std::optional<std::string>& query, std::string& pathAndQuery) {
  if (!query) return;
  pathAndQuery += '?';
  pathAndQuery += *query;
}

// The request address of `parts`, an http or https address: a default port is not named.
Address ToAddress(Parts parts) {
  Address address;
  address.scheme = std::move(parts.scheme);
  address.host = std::move(parts.host);
  const uint16_t defaultPort = address.scheme == "https" ? 443 : 80;
  if (parts.port != defaultPort) address.port = parts.port;
  address.pathAndQuery = std::move(parts.path);
  AppendQuery(parts.query, address.pathAndQuery);
  return address;
}

namespace {

// Whether the place of the port in `text` holds more than digits: a password, perhaps, whose
// "@host" was forgotten ("http://admin:secret/REST", "admin:secret"). After a scheme other
// than http and https without "//", the scheme itself may be the user name.
bool PortHoldsMoreThanDigits(std::string_view text) {
  std::string_view authority = text;
  if (const size_t colon = SchemeEnd(text); colon != npos) {
    const std::string_view rest = text.substr(colon + 1);
    if (rest.size() >= 2 && rest.substr(0, 2).find_first_not_of("/\\") == npos) {
      authority = rest.substr(2);
    } else if (IsHttpScheme(Ascii::ToLower(text.substr(0, colon)))) {
      authority = rest.substr(std::min(rest.size(), rest.find_first_not_of("/\\")));
    }
  }
  authority = authority.substr(0, authority.find_first_of("/\\?#"));
  if (authority.starts_with('[')) {
    const size_t close = authority.find(']');
    authority = close == npos ? std::string_view() : authority.substr(close + 1);
  }
  const size_t colon = authority.find(':');
  return colon != npos && authority.substr(colon + 1).find_first_not_of("0123456789") != npos;
}

}  // namespace

// `text`, which does not parse, as a failure text may show it (see ShowAddress).
std::string ShowUnparsed(std::string_view text) {
  text = TrimBlanks(text);
  bool plain = true;
  for (const char c : text) plain = plain && c >= 0x20 && c < 0x7F && c != '@';
  if (plain && !PortHoldsMoreThanDigits(text))
    return std::string(text.substr(0, text.find_first_of("?#")));
  const size_t colon = SchemeEnd(text);
  const std::string_view slashes = colon == npos ? std::string_view() : text.substr(colon + 1, 2);
  if (slashes.size() == 2 && slashes.find_first_not_of("/\\") == npos) {
    return Ascii::ToLower(text.substr(0, colon)) + "://...";
  }
  return "...";
}

}  // namespace TovraneConnector::Platform::Http::AddressParts
