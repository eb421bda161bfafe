#include "platform/http/ProxySettings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace TovraneConnector::Platform::Http {
namespace {

struct ProxyCase {
  const char* what;
  std::map<std::string, std::string> environment;
  const char* scheme;
  ProxyChoice expected;
};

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
       {"p", "l"}},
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
    const auto lookup = [&](const char* name) -> std::optional<std::string> {
      const auto found = c.environment.find(name);
      if (found == c.environment.end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(ChooseProxy(c.scheme, lookup), c.expected);
  }
}

}  // namespace
}  // namespace TovraneConnector::Platform::Http
