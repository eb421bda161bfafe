#include "platform/http/ProxySettings.h"

#include <cstdlib>
#include <initializer_list>

#include "platform/http/SystemProxy.h"

namespace TovraneConnector::Platform::Http {

namespace {

std::string FirstSet(const EnvironmentLookup& lookup, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const auto value = lookup(name);
    if (value && !value->empty()) return *value;
  }
  return {};
}

}  // namespace

ProxyChoice ChooseProxy(std::string_view scheme, const EnvironmentLookup& lookup) {
  ProxyChoice choice;
  if (scheme == "https") {
    choice.proxy = FirstSet(lookup, {"https_proxy", "HTTPS_PROXY"});
  } else if (lookup("GATEWAY_INTERFACE")) {
    choice.proxy = FirstSet(lookup, {"http_proxy"});
  } else {
    choice.proxy = FirstSet(lookup, {"http_proxy", "HTTP_PROXY"});
  }
  if (choice.proxy.empty()) choice.proxy = FirstSet(lookup, {"all_proxy", "ALL_PROXY"});
  choice.noProxy = FirstSet(lookup, {"no_proxy", "NO_PROXY"});
  return choice;
}

ProxyChoice ChooseProxy(std::string_view url, std::string_view scheme) {
  ProxyChoice choice = ChooseProxy(scheme, [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  });
  if (choice.proxy.empty()) {
    if (std::optional<ProxyChoice> system = SystemProxy(url)) return *system;
  }
  return choice;
}

}  // namespace TovraneConnector::Platform::Http
