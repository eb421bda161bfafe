#include "platform/http/ProxySettings.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/core/Ascii.h"
#include "platform/core/Failure.h"
#include "platform/http/AddressParts.h"
#include "platform/http/Environment.h"
#include "platform/http/SystemProxy.h"
#include "platform/text/Text.h"

namespace TovraneConnector::Platform::Http {

namespace {

using AddressParts::npos;
using AddressParts::Problem;

constexpr Problem kControl{Problem::Invalid, "it holds a control character"};
constexpr Problem kControlInCredentials{
    Problem::Invalid, "its user name or password holds a control character (%00 to %1F)"};

bool HoldsControl(std::string_view text) {
  return std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

bool IsProxyScheme(std::string_view scheme) {
  return AddressParts::IsHttpScheme(scheme) || scheme == "socks4" || scheme == "socks4a" ||
         scheme == "socks5" || scheme == "socks5h";
}

struct Variable {
  const char* name;
  std::string value;
};

// The name travels with the value so that a parse failure can say which variable held it.
std::optional<Variable> FirstSet(const EnvironmentLookup& lookup,
                                 std::initializer_list<const char*> names) {
  for (const char* name : names) {
    auto value = lookup(name);
    if (value && !value->empty()) return Variable{name, std::move(*value)};
  }
  return std::nullopt;
}

// The entries of a proxy or bypass list of the system's settings.
std::vector<std::string_view> Entries(std::string_view list) {
  std::vector<std::string_view> entries;
  size_t start = 0;
  while (start < list.size()) {
    const size_t end = list.find_first_of("; \t\r\n", start);
    const size_t stop = end == npos ? list.size() : end;
    if (stop > start) entries.push_back(list.substr(start, stop - start));
    start = stop + 1;
  }
  return entries;
}

// Whether `host` matches `pattern`, in which "*" stands for any run of characters; ASCII
// letters match either case. The text before the first "*" must start the host and the text
// after the last one end it; each piece between is taken at its first place after the piece
// before, which never needs a second try, so no pattern makes the match slow.
bool MatchesPattern(std::string_view host, std::string_view pattern) {
  const std::string lowerHost = Ascii::ToLower(host);
  const std::string lowerPattern = Ascii::ToLower(pattern);
  std::string_view rest = lowerHost;
  std::string_view pieces = lowerPattern;
  const size_t firstStar = pieces.find('*');
  if (firstStar == npos) return rest == pieces;
  const size_t lastStar = pieces.rfind('*');
  const std::string_view head = pieces.substr(0, firstStar);
  const std::string_view tail = pieces.substr(lastStar + 1);
  if (rest.size() < head.size() + tail.size() || !rest.starts_with(head) || !rest.ends_with(tail)) {
    return false;
  }
  rest = rest.substr(head.size(), rest.size() - head.size() - tail.size());
  pieces = pieces.substr(firstStar + 1, lastStar - firstStar);
  while (!pieces.empty()) {
    const size_t star = pieces.find('*');
    const std::string_view piece = pieces.substr(0, star);
    pieces.remove_prefix(star == npos ? pieces.size() : star + 1);
    if (piece.empty()) continue;
    const size_t found = rest.find(piece);
    if (found == npos) return false;
    rest.remove_prefix(found + piece.size());
  }
  return true;
}

// Whether `host` names the local machine: localhost, ::1 or an IPv4 address in 127.0.0.0/8 (a
// name such as "127.example" is not one).
bool IsLoopback(std::string_view host) {
  return Ascii::EqualsIgnoringCase(host, "localhost") || host == "::1" ||
         (host.starts_with("127.") && AddressParts::IsIpv4(host));
}

}  // namespace

std::string ParseProxyAddress(std::string_view value, std::string_view source) {
  std::string text(AddressParts::TrimBlanks(value));
  if (text.find("://") == npos) text.insert(0, "http://");
  try {
    if (HoldsControl(text)) throw kControl;
    const AddressParts::Parts parts = AddressParts::ParseAbsolute(text, IsProxyScheme, true);
    std::optional<std::string> userInfo;
    if (parts.userInfo) {
      if (HoldsControl(AddressParts::Decode(*parts.userInfo))) throw kControlInCredentials;
      userInfo = AddressParts::Encode(*parts.userInfo, AddressParts::InUserInfo);
    }
    return AddressParts::Origin(parts.scheme, userInfo, parts.host, parts.port);
  } catch (const Problem& problem) {
    const std::string shown =
        "The proxy '" + AddressParts::ShowUnparsed(text) + "' of " + std::string(source);
    if (problem.kind == Problem::Scheme) {
      throw InvalidAddressFailure(shown +
                                  " has a scheme other than http, https, socks4, socks4a, socks5 "
                                  "and socks5h");
    }
    throw InvalidAddressFailure(shown + " is not a valid address: " + problem.reason);
  }
}

ProxyChoice ChooseProxy(std::string_view scheme, const EnvironmentLookup& lookup) {
  std::optional<Variable> proxy;
  if (scheme == "https") {
    proxy = FirstSet(lookup, {"https_proxy", "HTTPS_PROXY"});
  } else if (lookup("GATEWAY_INTERFACE")) {
    proxy = FirstSet(lookup, {"http_proxy"});
  } else {
    proxy = FirstSet(lookup, {"http_proxy", "HTTP_PROXY"});
  }
  if (!proxy) proxy = FirstSet(lookup, {"all_proxy", "ALL_PROXY"});
  ProxyChoice choice;
  // Checked here, so that the HTTP library never reports a malformed proxy in a text of its
  // own that would quote it, credentials included.
  if (proxy) {
    choice.proxy =
        ParseProxyAddress(proxy->value, std::string("the environment variable ") + proxy->name);
  }
  if (auto noProxy = FirstSet(lookup, {"no_proxy", "NO_PROXY"})) {
    choice.noProxy = std::move(noProxy->value);
  }
  return choice;
}

ProxyChoice ChooseProxy(const Address& address) {
  ProxyChoice choice = ChooseProxy(address.scheme, Environment::Value);
  if (choice.proxy.empty()) {
    if (std::optional<ProxyChoice> system = SystemProxy(address)) return *system;
  }
  return choice;
}

std::string ProxyForScheme(std::string_view list, std::string_view scheme) {
  std::string_view anyScheme;
  std::string_view socks;
  for (const std::string_view entry : Entries(list)) {
    const size_t equals = entry.find('=');
    if (equals == npos) {
      if (anyScheme.empty()) anyScheme = entry;
      continue;
    }
    const std::string_view name = entry.substr(0, equals);
    const std::string_view proxy = entry.substr(equals + 1);
    if (proxy.empty()) continue;
    if (Ascii::EqualsIgnoringCase(name, scheme)) return std::string(proxy);
    if (socks.empty() && Ascii::EqualsIgnoringCase(name, "socks")) socks = proxy;
  }
  if (!anyScheme.empty()) return std::string(anyScheme);
  if (socks.empty()) return {};
  // The system's socks entry names a SOCKS version 4 server.
  if (socks.find("://") != npos) return std::string(socks);
  return "socks4://" + std::string(socks);
}

// libcurl's own bypass list has neither wildcards in the middle nor local names, so the
// system's list is applied here to the one host a choice is made for.
bool Bypassed(std::string_view bypassList, std::string_view host) {
  if (host.starts_with('[') && host.ends_with(']')) host = host.substr(1, host.size() - 2);
  for (const std::string_view entry : Entries(bypassList)) {
    if (Ascii::EqualsIgnoringCase(entry, "<local>")) {
      if (IsLoopback(host) || host.find_first_of(".:") == npos) return true;
    } else if (MatchesPattern(host, entry)) {
      return true;
    }
  }
  return false;
}

}  // namespace TovraneConnector::Platform::Http
