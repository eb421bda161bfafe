/*
 * Chooses a request's proxy from environment variables, then from the system's settings when they
 * name none. The rules read variables only through the lookup they are given, and the overload for
 * an address supplies one over std::getenv.
 */
#include "platform/http/ProxySettings.h"

#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "platform/http/SystemProxy.h"

namespace TovraneConnector::Platform::Http {

namespace {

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

}  // namespace

ProxyChoice ChooseProxy(std::string_view scheme, const EnvironmentLookup& lookup) {
  std::optional<Variable> proxy;
  if (scheme == "https") {
    proxy = FirstSet(lookup, {"https_proxy", "HTTPS_PROXY"});
  } else if (lookup("GATEWAY_INTERFACE")) {
    // Presence alone counts here: even an empty GATEWAY_INTERFACE rules out HTTP_PROXY.
    proxy = FirstSet(lookup, {"http_proxy"});
  } else {
    proxy = FirstSet(lookup, {"http_proxy", "HTTP_PROXY"});
  }
  if (!proxy) proxy = FirstSet(lookup, {"all_proxy", "ALL_PROXY"});
  ProxyChoice choice;
  // Checked here, so that the HTTP library never reports a malformed proxy in a text of its
  // own that would quote it, credentials included.
  if (proxy) choice.proxy = ParseProxyAddress(proxy->value, proxy->name);
  if (auto noProxy = FirstSet(lookup, {"no_proxy", "NO_PROXY"})) {
    choice.noProxy = std::move(noProxy->value);
  }
  return choice;
}

ProxyChoice ChooseProxy(const Address& address) {
  ProxyChoice choice =
      ChooseProxy(address.scheme, [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value == nullptr) return std::nullopt;
        return std::string(value);
      });
  // A no_proxy list alone does not prevent the system lookup, and a system answer replaces the
  // whole choice, that list included.
  if (choice.proxy.empty()) {
    if (std::optional<ProxyChoice> system = SystemProxy(address)) return *system;
  }
  return choice;
}

}  // namespace TovraneConnector::Platform::Http
