// What the environment can do to the connection test: the password goes to the service,
// through the proxy the user named or directly when none is named, and nowhere else.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/commands/CommandsFixture.h"
#include "tests/support/TlsServer.h"
#include "tests/support/Wine.h"

namespace TovraneConnector::Testing {
namespace {

const std::string kReachable = Lines({"{", R"(  "reachable": true)", "}"});
const std::string kPing = "/REST/Security_Authenticate/json2";

class SecretsTest : public CommandsTest {
 protected:
  // The connection test against `apiBaseUrl` (the stand-in by default), with `environment`
  // added to an environment without proxy variables.
  RunResult Ping(std::vector<std::pair<std::string, std::optional<std::string>>> environment,
                 std::optional<std::string> apiBaseUrl = std::nullopt) const {
    Write("global.json", GlobalSettings(std::move(apiBaseUrl)));
    RunOptions options;
    options.workingDirectory = directory_.Path();
    options.withoutProxy = true;
    options.environment = std::move(environment);
    return RunConnector({"info", "list", "--ping", "--global-settings", "global.json"}, options);
  }
};

// libcurl drops such a proxy without a word and connects directly, past the proxy the user
// set, so the value is refused before any connection.
TEST_F(SecretsTest, ProxyCredentialsWithControlCharactersAreRefused) {
  StandIn proxy;
  const std::string at = "@127.0.0.1:" + std::to_string(proxy.Port());
  // Nothing listens there: a direct connection fails at once.
  const std::string https = "https://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/REST";
  struct Case {
    const char* variable;
    std::string value;
    std::optional<std::string> apiBaseUrl;  // the stand-in's http address by default
  };
  const Case cases[] = {
      {"http_proxy", "http://pxuser:PXPW%01" + at, {}},
      {"http_proxy", "http://pxuser:PXPW%00" + at, {}},
      {"HTTP_PROXY", "http://pxuser:PXPW%1f" + at, {}},
      {"http_proxy", "http://pxuser:PXPW%0D%0A" + at, {}},
      {"http_proxy", "http://pxuser%09:PXPW" + at, {}},
      {"http_proxy", "http://pxuser%00" + at, {}},
      {"all_proxy", "http://pxuser:PXPW%1B" + at, {}},
      {"ALL_PROXY", "pxuser:PXPW%02" + at, {}},
      {"http_proxy", "http://pxuser:PXPW\t1" + at, {}},
      {"http_proxy", "http://pxuser:PXPW\n1" + at, {}},
      {"https_proxy", "http://pxuser:PXPW%01" + at, https},
      {"HTTPS_PROXY", "http://pxuser:PXPW\r1" + at, https},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const RunResult result = Ping({{c.variable, c.value}}, c.apiBaseUrl);
    ExpectFailureAnswer(
        result.stdoutBytes,
        Containing({std::string("environment variable ") + c.variable, "control character"}));
    for (const char* secret : {"pxuser", "PXPW"}) {
      EXPECT_EQ(result.stdoutBytes.find(secret), std::string::npos) << secret;
    }
    ExpectEnded(result, 0);
  }
  EXPECT_EQ(service_.RequestCount(), 0u);
  EXPECT_EQ(proxy.RequestCount(), 0u);
}

// A character that is no control character, and DEL, which libcurl keeps, still reach the
// proxy with the credentials.
TEST_F(SecretsTest, ProxyCredentialsWithOtherEscapesReachTheProxy) {
  StandIn proxy;
  const std::string at = "@127.0.0.1:" + std::to_string(proxy.Port());
  const std::pair<std::string, std::string> cases[] = {
      {"http://pxuser:PX%20PW" + at, "Basic cHh1c2VyOlBYIFBX"},
      {"http://pxuser:PX%7FPW" + at, "Basic cHh1c2VyOlBYf1BX"},
      {"http://pxuser:PX%25PW" + at, "Basic cHh1c2VyOlBYJVBX"},
  };
  for (const auto& [value, authorization] : cases) {
    SCOPED_TRACE(value);
    const size_t before = proxy.RequestCount();
    const RunResult result = Ping({{"http_proxy", value}});
    EXPECT_EQ(result.stdoutBytes, kReachable);
    ExpectEnded(result, 0);
    ASSERT_EQ(proxy.RequestCount(), before + 1);
    EXPECT_EQ(proxy.Requests().back().Header("Proxy-Authorization"), authorization);
  }
  EXPECT_EQ(service_.RequestCount(), 0u);
}

// A text that does not parse is shown without the part where a password may stand.
TEST_F(SecretsTest, AnUnparsedAddressShowsNoPasswordInThePortPosition) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    std::optional<std::string> apiBaseUrl;
    std::string message;
  };
  const Case cases[] = {
      {"service address without its host",
       {},
       "http://admin:URLPW/REST",
       "The address \\u0027http://...\\u0027 is not a valid address: its port is not a number from "
       "0 to "
       "65535"},
      {"service address with a letter in its port",
       {},
       "http://127.0.0.1:8o/REST",
       "The address \\u0027http://...\\u0027 is not a valid address: its port is not a number from "
       "0 to "
       "65535"},
      {"service address with a port too large",
       {},
       "http://127.0.0.1:99999/REST",
       "The address \\u0027http://127.0.0.1:99999/REST/Security_Authenticate/json2\\u0027 is not a "
       "valid "
       "address: its port is not a number from 0 to 65535"},
      {"proxy without its host",
       {{"http_proxy", "pxuser:PXYPASS"}},
       {},
       "The proxy \\u0027http://...\\u0027 of the environment variable http_proxy is not a valid "
       "address: "
       "its port is not a number from 0 to 65535"},
      {"proxy with a port too large",
       {{"http_proxy", "127.0.0.1:99999"}},
       {},
       "The proxy \\u0027http://127.0.0.1:99999\\u0027 of the environment variable http_proxy is "
       "not a valid "
       "address: its port is not a number from 0 to 65535"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult result = Ping(c.environment, c.apiBaseUrl);
    ExpectFailureAnswer(result.stdoutBytes, Whole(c.message));
    ExpectEnded(result, 0);
  }
  EXPECT_EQ(service_.RequestCount(), 0u);
}

// How the proxy variables are read: by their exact name, even where the system's own look-up
// ignores case, and as UTF-8.
TEST_F(SecretsTest, ProxyVariablesAreReadByTheirExactName) {
  StandIn proxy;
  const std::string credentials = "http://us\xC3\xA9r:pw@127.0.0.1:" + std::to_string(proxy.Port());
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    // Through the proxy with this Proxy-Authorization, directly, or refused naming this
    // variable.
    enum { Proxied, Direct, Refused } outcome;
    std::string detail;
  };
  const Case cases[] = {
      // A CGI server turns a client's "Proxy" header into HTTP_PROXY.
      {"HTTP_PROXY under CGI",
       {{"GATEWAY_INTERFACE", "CGI/1.1"}, {"HTTP_PROXY", proxy.Url()}},
       Case::Direct,
       ""},
      {"no variable of that spelling", {{"Http_Proxy", proxy.Url()}}, Case::Direct, ""},
      {"credentials in UTF-8", {{"HTTP_PROXY", credentials}}, Case::Proxied, "Basic dXPDqXI6cHc="},
      {"upper-case name", {{"HTTP_PROXY", "http://127.0.0.1:99999"}}, Case::Refused, "HTTP_PROXY"},
      {"upper-case fallback",
       {{"ALL_PROXY", "http://127.0.0.1:99999"}},
       Case::Refused,
       "ALL_PROXY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t proxied = proxy.RequestCount();
    const size_t direct = service_.RequestCount();
    const RunResult result = Ping(c.environment);
    ExpectEnded(result, 0);
    if (c.outcome == Case::Refused) {
      ExpectFailureAnswer(result.stdoutBytes, Containing({"of the environment variable " +
                                                          c.detail + " is not a valid address"}));
    } else {
      EXPECT_EQ(result.stdoutBytes, kReachable);
    }
    EXPECT_EQ(proxy.RequestCount() - proxied, c.outcome == Case::Proxied ? 1u : 0u);
    EXPECT_EQ(service_.RequestCount() - direct, c.outcome == Case::Direct ? 1u : 0u);
    if (c.outcome == Case::Proxied && proxy.RequestCount() > proxied) {
      EXPECT_EQ(proxy.Requests().back().Header("Proxy-Authorization"), c.detail);
    }
  }
}

// Developers often leave SSLKEYLOGFILE set for a browser; the connector's TLS sessions must
// not be written there, or anyone with a capture of the traffic could read the password.
TEST_F(SecretsTest, NoTlsSecretsReachAKeyLogFile) {
  if (UnderWine()) GTEST_SKIP() << "the TLS server is a Linux program that wine cannot start";
  TlsServer server;
  ASSERT_FALSE(server.Port().empty());
  const std::filesystem::path keyLog = directory_.Path() / "keys.log";
  const RunResult result =
      Ping({{"SSLKEYLOGFILE", keyLog.string()}}, "https://127.0.0.1:" + server.Port() + "/REST");
  // The server's certificate is self-signed: the handshake runs, then fails.
  ExpectFailureAnswer(result.stdoutBytes, Containing({"certificate"}));
  ExpectEnded(result, 0);
  EXPECT_EQ(server.Wait(), 0);
  EXPECT_FALSE(std::filesystem::exists(keyLog));
}

}  // namespace
}  // namespace TovraneConnector::Testing
