// The system's proxy settings (the user's Internet settings in the registry), which the
// connector follows when no environment variable names a proxy.
#include <string>
#include <vector>

#include "tests/e2e/commands/CommandsFixture.h"
#include "tests/support/windows/ScopedSystemProxy.h"

namespace TovraneConnector::Testing {
namespace {

const std::string kReachable = Lines({"{", R"(  "reachable": true)", "}"});
// The path shared by both routes: a direct request names it alone, while a proxied one names the
// service's whole URL ending in it.
const std::string kPing = "/REST/Security_Authenticate/json2";

std::string Authority(const StandIn& server) {
  return "127.0.0.1:" + std::to_string(server.Port());
}

// Tells from request counts which way the ping went. The printed answer is the same on both
// routes, so it cannot tell them apart.
class SystemProxyTest : public CommandsTest {
 protected:
  void SetUp() override { Write("global.json", GlobalSettings()); }

  // The connection test, run as the fixture runs the connector with `options` added.
  RunResult Ping(RunOptions options = {}) const {
    // Set after the caller's options are copied in, so a caller can add environment variables but
    // not change these two. The relative name global.json below depends on this directory.
    options.workingDirectory = directory_.Path();
    options.withoutProxy = true;
    return RunConnector({"info", "list", "--ping", "--global-settings", "global.json"}, options);
  }

  // The ping went to `proxy` (once, in the absolute form a proxy is asked with) and not to the
  // service, or the other way round.
  void ExpectPingThrough(const StandIn& proxy, size_t proxyBefore, size_t serviceBefore,
                         bool proxied) const {
    EXPECT_EQ(service_.RequestCount() - serviceBefore, proxied ? 0u : 1u);
    ASSERT_EQ(proxy.RequestCount() - proxyBefore, proxied ? 1u : 0u);
    if (proxied) {
      EXPECT_EQ(proxy.Requests().back().target, service_.Url(kPing));
    }
  }

  ScopedSystemProxy system_;
};

TEST_F(SystemProxyTest, TheSystemsProxyServesUnlessItsBypassListNamesTheHost) {
  StandIn proxy;
  struct Case {
    const char* what;
    bool enabled;
    std::string proxy;
    std::string bypass;
    bool proxied;
  };
  // The service is asked over plain http, so an https= entry alone leaves the ping direct, and in
  // the mixed list the http= entry is the one that counts.
  const std::vector<Case> cases = {
      {"fixed proxy", true, Authority(proxy), "", true},
      {"proxy for the scheme", true, "https=127.0.0.1:1;http=" + Authority(proxy), "", true},
      {"bypass list for other hosts", true, Authority(proxy), "example.com;10.*", true},
      {"host in the bypass list", true, Authority(proxy), "example.com;127.0.0.1", false},
      {"wildcard in the bypass list", true, Authority(proxy), "127.*", false},
      {"local names bypassed", true, Authority(proxy), "<local>", false},
      {"no proxy for the scheme", true, "https=" + Authority(proxy), "", false},
      {"proxy switched off", false, Authority(proxy), "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    system_.Set(c.enabled, c.proxy, c.bypass);
    const size_t proxyBefore = proxy.RequestCount();
    const size_t serviceBefore = service_.RequestCount();
    const RunResult result = Ping();
    EXPECT_EQ(result.stdoutBytes, kReachable);
    ExpectEnded(result, 0);
    ExpectPingThrough(proxy, proxyBefore, serviceBefore, c.proxied);
  }
}

// A socks entry is a SOCKS proxy: the request goes to it, never directly to the service. No
// SOCKS server listens at its port, so the ping fails.
TEST_F(SystemProxyTest, TheSocksEntryServesWhenNoOtherEntryNamesAProxy) {
  const std::string socks = "127.0.0.1:" + std::to_string(ClosedLoopbackPort());
  const std::string lists[] = {"socks=" + socks, "SOCKS=" + socks, "http=;socks=" + socks,
                               "https=127.0.0.1:1;socks=" + socks};
  for (const std::string& list : lists) {
    SCOPED_TRACE(list);
    system_.Set(true, list, "");
    const RunResult result = Ping();
    ExpectFailureAnswer(result.stdoutBytes, Containing({"failed"}));
    ExpectEnded(result, 0);
  }
  EXPECT_EQ(service_.RequestCount(), 0u);
}

TEST_F(SystemProxyTest, EnvironmentVariablesComeFirst) {
  StandIn systemProxy;
  StandIn environmentProxy;
  system_.Set(true, Authority(systemProxy), "");
  RunOptions options;
  options.environment = {{"HTTP_PROXY", environmentProxy.Url()}};
  const RunResult result = Ping(options);
  EXPECT_EQ(result.stdoutBytes, kReachable);
  ExpectEnded(result, 0);
  ExpectPingThrough(environmentProxy, 0, 0, true);
  EXPECT_EQ(systemProxy.RequestCount(), 0u);
}

TEST_F(SystemProxyTest, AnAutomaticConfigurationScriptNamesTheProxy) {
  StandIn proxy;
  StandIn scripts;
  StandInAnswer script;
  script.headers = {{"Content-Type", "application/x-ns-proxy-autoconfig"}};
  script.body =
      "function FindProxyForURL(url, host) { return \"PROXY " + Authority(proxy) + "\"; }";
  scripts.SetDefaultAnswer(script);
  // The fixed proxy is off and its address empty, so the script is the one setting here that names
  // the proxy.
  system_.Set(false, "", "", scripts.Url("/proxy.pac"));
  const RunResult result = Ping();
  EXPECT_EQ(result.stdoutBytes, kReachable);
  ExpectEnded(result, 0);
  ExpectPingThrough(proxy, 0, 0, true);
  EXPECT_GE(scripts.RequestCount(), 1u);
}

// libcurl would drop a malformed proxy, or one with a control character in its credentials,
// and connect directly: the system's proxy is checked as a proxy variable is.
TEST_F(SystemProxyTest, AMalformedSystemProxyIsRefusedBeforeAnyConnection) {
  StandIn proxy;
  StandIn scripts;
  struct Case {
    const char* what;
    std::string proxy;   // entered by hand
    std::string script;  // what the configuration script answers, where not empty
    std::vector<std::string> parts;
  };
  const std::vector<Case> cases = {
      {"control character in the password",
       "pxuser:PXPW%01@" + Authority(proxy),
       "",
       {"of the system\\u0027s proxy settings", "control character"}},
      {"line end in the password of the scheme's proxy",
       "https=127.0.0.1:1;http=pxuser:PXPW%0A@" + Authority(proxy),
       "",
       {"of the system\\u0027s proxy settings", "control character"}},
      {"port too large", "127.0.0.1:99999", "", {"of the system\\u0027s proxy settings", "port"}},
      {"script naming a port too large",
       "",
       "127.0.0.1:99999",
       {"of the system\\u0027s proxy configuration script", "port"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.script.empty()) {
      system_.Set(true, c.proxy, "");
    } else {
      StandInAnswer script;
      script.headers = {{"Content-Type", "application/x-ns-proxy-autoconfig"}};
      script.body = "function FindProxyForURL(url, host) { return \"PROXY " + c.script + "\"; }";
      scripts.SetDefaultAnswer(script);
      system_.Set(false, "", "", scripts.Url("/proxy.pac"));
    }
    const RunResult result = Ping();
    ExpectFailureAnswer(result.stdoutBytes, Containing(c.parts));
    EXPECT_EQ(result.stdoutBytes.find("PXPW"), std::string::npos);
    EXPECT_EQ(result.stdoutBytes.find("pxuser"), std::string::npos);
    ExpectEnded(result, 0);
  }
  EXPECT_EQ(service_.RequestCount(), 0u);
  EXPECT_EQ(proxy.RequestCount(), 0u);
}

}  // namespace
}  // namespace TovraneConnector::Testing
