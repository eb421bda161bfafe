#include "platform/http/ProxySettings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/core/Failure.h"
#include "tests/support/ExpectFailure.h"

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
      // The place of the port holds the password when "@host" is forgotten.
      {"http_proxy", "pu:PwSecret"},
      {"HTTPS_PROXY", "https://pu:PwSecret/"},
  };
  for (const auto& c : cases) {
    const std::string variable = c.first;
    const std::string value = c.second;
    SCOPED_TRACE(value);
    const std::string text =
        Testing::FailureOf<InvalidAddressFailure>([&] {
          ChooseProxy(std::string_view(variable).starts_with("HTTPS") ? "https" : "http",
                      Lookup({{variable, value}}));
        }).text;
    EXPECT_NE(text.find(std::string("environment variable ") + variable), std::string::npos)
        << text;
    EXPECT_EQ(text.find("Secret"), std::string::npos) << text;
  }
}

// libcurl drops a proxy whose decoded user name or password holds a control character and
// connects directly, so such a value is refused as malformed.
TEST(ParseProxyAddress, ControlCharactersInTheValueOrTheCredentialsAreRefused) {
  const std::string refused[] = {
      "http://pu:PwSecret%01@proxy:3128",
      "http://pu:PwSecret%00@proxy:3128",
      "http://pu%1F:PwSecret@proxy:3128",
      "http://pu:PwSecret%0d%0A@proxy:3128",
      "pu:PwSecret%09@proxy",
      "socks5://pu%1b@proxy:1080",
      "http://pu:PwSecret\t1@proxy:3128",
      "http://pu:PwSecret\n1@proxy:3128",
      "http://pu:PwSecret\r1@proxy:3128",
      "http://proxy:3128/\x01",
  };
  for (const std::string& value : refused) {
    SCOPED_TRACE(value);
    const std::string text = Testing::FailureOf<InvalidAddressFailure>([&] {
                               ParseProxyAddress(value, "the system's proxy settings");
                             }).text;
    EXPECT_NE(text.find("of the system's proxy settings"), std::string::npos) << text;
    EXPECT_NE(text.find("control character"), std::string::npos) << text;
    EXPECT_EQ(text.find("Secret"), std::string::npos) << text;
  }
  // Escapes of other characters, DEL among them, which libcurl keeps, stay as written.
  const std::pair<std::string, std::string> kept[] = {
      {"http://pu:Pw%20d%7F@proxy:3128", "http://pu:Pw%20d%7F@proxy:3128"},
      {"http://pu:Pw%2@proxy:3128", "http://pu:Pw%252@proxy:3128"},
      {"\t http://pu:Pw@proxy:3128 \r\n", "http://pu:Pw@proxy:3128"},
  };
  for (const auto& [value, proxy] : kept) {
    SCOPED_TRACE(value);
    EXPECT_EQ(ParseProxyAddress(value, "the system's proxy settings"), proxy);
  }
}

TEST(SystemProxyRules, ProxyListNamesTheProxyOfTheScheme) {
  struct Case {
    const char* list;
    const char* scheme;
    const char* proxy;
  };
  const Case cases[] = {
      {"p:1", "http", "p:1"},
      {"p:1", "https", "p:1"},
      {"http=h:1;https=s:2", "https", "s:2"},
      {"HTTP=h:1 https=s:2", "http", "h:1"},
      {"a:1;http=h:1", "http", "h:1"},
      {"a:1;b:2", "http", "a:1"},
      {"https=s:2", "http", ""},
      {"ftp=f:1;;  http=h:1", "http", "h:1"},
      {"", "http", ""},
      {" ; ", "http", ""},
      // An empty entry names no proxy; the socks entry serves when nothing else does.
      {"http=", "http", ""},
      {"http=;a:1", "http", "a:1"},
      {"socks=s:3", "http", "socks4://s:3"},
      {"SOCKS=s:3", "https", "socks4://s:3"},
      {"http=;socks=s:3", "http", "socks4://s:3"},
      {"http=h:1;socks=s:3", "https", "socks4://s:3"},
      {"http=h:1;socks=s:3", "http", "h:1"},
      {"socks=s:3;a:1", "https", "a:1"},
      {"https=;socks=", "https", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " for " + c.scheme);
    EXPECT_EQ(ProxyForScheme(c.list, c.scheme), c.proxy);
  }
}

TEST(SystemProxyRules, BypassListMatchesHostsWithWildcardsAndLocalNames) {
  struct Case {
    const char* list;
    const char* host;
    bool bypassed;
  };
  const Case cases[] = {
      {"example.com", "example.com", true},
      {"Example.COM", "example.com", true},
      {"example.com", "www.example.com", false},
      {"*.example.com", "www.example.com", true},
      {"*.example.com", "example.com", false},
      {"10.*", "10.1.2.3", true},
      {"10.*", "110.1.2.3", false},
      {"*", "anything", true},
      {"**", "", true},
      {"a*b*c", "abc", true},
      {"a*b*c", "axxbyyc", true},
      {"a*b*c", "acb", false},
      {"a*bc*bc", "abcbc", true},
      {"a*bc*bc", "abc", false},
      {"*ab*ab", "abab", true},
      {"*ab*ab", "aab", false},
      {"ab*ba", "aba", false},
      {"other.com;127.*", "127.0.0.1", true},
      {"other.com 127.0.0.1", "127.0.0.1", true},
      {"<local>", "intranet", true},
      {"<LOCAL>", "localhost", true},
      {"<local>", "127.0.0.1", true},
      {"<local>", "[::1]", true},
      {"<local>", "[fe80::1]", false},
      {"<local>", "host.example", false},
      {"<local>", "127.1.2.3", true},
      {"<local>", "127", true},
      {"<local>", "127.invalid", false},
      {"<local>", "127.0.0.1.invalid", false},
      {"<local>", "127.0.0.256", false},
      {"<local>", "127.0.1", false},
      {"<local>", "127.0.0.x1", false},
      {"<local>", "128.0.0.1", false},
      {"::1", "[::1]", true},
      {"", "example.com", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " for " + c.host);
    EXPECT_EQ(Bypassed(c.list, c.host), c.bypassed);
  }
}

// A pattern with many stars against a host it fails on: tried by backtracking over every way
// to place the stars, this takes minutes.
TEST(SystemProxyRules, ManyWildcardsMatchWithoutBacktracking) {
  const std::string host(40, 'a');
  EXPECT_FALSE(Bypassed("*a*a*a*a*a*a*a*a*a*a*b", host));
  EXPECT_TRUE(Bypassed("*a*a*a*a*a*a*a*a*a*a*a", host));
  EXPECT_FALSE(Bypassed(std::string(200, '*') + "b", std::string(5000, 'a')));
}

}  // namespace
}  // namespace TovraneConnector::Platform::Http
