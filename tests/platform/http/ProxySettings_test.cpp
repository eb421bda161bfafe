#include "platform/http/ProxySettings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/core/Failure.h"

namespace TovraneConnector::Platform::Http {
namespace {

struct ProxyCase {
  const char* what;
  std::map<std::string, std::string> environment;
  const char* scheme;
  ProxyChoice expected;
};

EnvironmentLookup Lookup(std::map<std::string, std::string> environment) {
  return [environment = std::move(environment)](const char* name) -> std::optional<std::string> {
    const auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  };
}

TEST(ProxySettings, EnvironmentVariablesOfEitherCase) {
  const ProxyCase cases[] = {
      {"nothing set", {}, "http", {"", ""}},
      {"upper-case HTTP_PROXY", {{"HTTP_PROXY", "http://p:1"}}, "http", {"http://p:1", ""}},
      {"lower case wins",
       {{"HTTP_PROXY", "http://u:1"}, {"http_proxy", "http://l:1"}},
       "http",
       {"http://l:1", ""}},
      {"empty lower case counts as unset",
       {{"http_proxy", ""}, {"HTTP_PROXY", "http://u:1"}},
       "http",
       {"http://u:1", ""}},
      {"https uses HTTPS_PROXY",
       {{"HTTP_PROXY", "http://h:1"}, {"HTTPS_PROXY", "http://s:1"}},
       "https",
       {"http://s:1", ""}},
      {"http ignores HTTPS_PROXY", {{"HTTPS_PROXY", "http://s:1"}}, "http", {"", ""}},
      {"ALL_PROXY when no scheme's proxy",
       {{"ALL_PROXY", "socks5://a:1"}},
       "https",
       {"socks5://a:1", ""}},
      {"scheme's proxy before all_proxy",
       {{"all_proxy", "http://a:1"}, {"http_proxy", "http://h:1"}},
       "http",
       {"http://h:1", ""}},
      {"NO_PROXY either case", {{"NO_PROXY", "example.com"}}, "http", {"", "example.com"}},
      {"no_proxy wins",
       {{"NO_PROXY", "u"}, {"no_proxy", "l"}, {"HTTP_PROXY", "p"}},
       "http",
       {"http://p", "l"}},
      {"HTTP_PROXY ignored under CGI",
       {{"GATEWAY_INTERFACE", "CGI/1.1"}, {"HTTP_PROXY", "http://evil:1"}},
       "http",
       {"", ""}},
      {"http_proxy still read under CGI",
       {{"GATEWAY_INTERFACE", "CGI/1.1"}, {"http_proxy", "http://p:1"}},
       "http",
       {"http://p:1", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ChooseProxy(c.scheme, Lookup(c.environment)), c.expected);
  }
}

TEST(ProxySettings, ProxyIsHandedOnNormalisedWithItsCredentials) {
  const std::pair<std::string, std::string> cases[] = {
      {"proxy:3128", "http://proxy:3128"},
      {"Pu:Pw%40d@Proxy.Example", "http://Pu:Pw%40d@proxy.example"},
      {" HTTP://p u:p w@Proxy:80/path?q#f ", "http://p%20u:p%20w@proxy:80"},
      {"https://[FE80::1]:443", "https://[fe80::1]:443"},
      {"socks5h://u@m\xC3\xBCnchen.example:1080", "socks5h://u@xn--mnchen-3ya.example:1080"},
      {"socks4a://p:1", "socks4a://p:1"},
  };
  for (const auto& [value, proxy] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(ChooseProxy("http", Lookup({{"http_proxy", value}})).proxy, proxy);
  }
}

TEST(ProxySettings, MalformedProxyFailsNamingTheVariableWithoutItsSecret) {
  const std::pair<const char*, std::string> cases[] = {
      {"http_proxy", "http://pu:PwSecret@[bad"},
      {"HTTP_PROXY", "http://pu:PwSecret@proxy:99999"},
      {"all_proxy", "ftp://pu:PwSecret@proxy:21"},
      {"ALL_PROXY", "pu:PwSecret@proxy:port"},
      {"http_proxy", "http://pu:Pw/Secret@proxy:3128"},
      {"http_proxy", "http://pu:PwSecret@"},
  };
  for (const auto& [variable, value] : cases) {
    SCOPED_TRACE(value);
    try {
      ChooseProxy("http", Lookup({{variable, value}}));
      ADD_FAILURE() << "no failure";
    } catch (const InvalidAddressFailure& failure) {
      const std::string text = failure.what();
      EXPECT_NE(text.find(std::string("environment variable ") + variable), std::string::npos)
          << text;
      EXPECT_EQ(text.find("Secret"), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace TovraneConnector::Platform::Http
