#include "platform/http/HttpClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/core/Failure.h"
#include "platform/http/FormBody.h"
#include "platform/http/MultipartBody.h"
#include "platform/http/Redirect.h"
#include "tests/standin/StandIn.h"
#include "tests/support/ExpectFailure.h"
#include "tests/support/LoadedLibraries.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TlsServer.h"
#include "tests/support/Wine.h"

namespace TovraneConnector::Platform::Http {
namespace {

using Testing::FailsWith;
using Testing::FailureOf;
using Testing::RaisedFailure;
using Testing::RecordedRequest;
using Testing::ScopedEnvironment;
using Testing::StandIn;
using Testing::StandInAnswer;
using namespace std::chrono_literals;
using namespace std::string_literals;

StandInAnswer Redirect(int status, std::string location,
                       std::vector<std::pair<std::string, std::string>> extra = {}) {
  StandInAnswer answer;
  answer.status = status;
  answer.reason = "Moved";
  answer.headers = {{"Location", std::move(location)}};
  for (auto& header : extra) answer.headers.push_back(std::move(header));
  return answer;
}

StandInAnswer Raw(std::string bytes) { return StandInAnswer::Raw(std::move(bytes)); }

RequestBody SmallForm() { return MakeFormBody({{"Username", "u"}, {"Password", "secret"}}); }

std::string Head(const RecordedRequest& request) {
  return request.raw.substr(0, request.raw.size() - request.body.size());
}

class HttpClientTest : public ::testing::Test {
 protected:
  ScopedEnvironment environment_;
  StandIn server_;
  HttpClient client_;
};

TEST_F(HttpClientTest, RequestsCarryOnlyHostContentTypeAndContentLength) {
  MultipartBody multipart("ffffffff-ffff-ffff-ffff-ffffffffffff");
  multipart.AddText("Numbers1", "0");
  multipart.AddFile("Files0", "a.txt", "abc");
  // Past 1 MiB libcurl would send "Expect: 100-continue" and hold the body back.
  MultipartBody large("b");
  large.AddFile("Files0", "big.bin", std::string(3 << 20, '\x01'));
  const RequestBody bodies[] = {SmallForm(), std::move(multipart).Build(),
                                std::move(large).Build()};
  const std::string host = "Host: 127.0.0.1:" + std::to_string(server_.Port()) + "\r\n";
  // A user name and password in the address make no Authorization header.
  const std::string address =
      "http://user:secret@127.0.0.1:" + std::to_string(server_.Port()) + "/REST/Fax_SendFax/json2";
  for (const RequestBody& body : bodies) {
    SCOPED_TRACE(body.ContentType());
    const HttpResponse response = client_.Post(address, body);
    EXPECT_EQ(response.statusCode, 200);
    const RecordedRequest request = server_.Requests().back();
    EXPECT_EQ(request.raw, "POST /REST/Fax_SendFax/json2 HTTP/1.1\r\n" + host +
                               "Content-Type: " + body.ContentType() + "\r\nContent-Length: " +
                               std::to_string(body.Length()) + "\r\n\r\n" + body.ToBytes());
  }
}

TEST_F(HttpClientTest, TargetKeepsDoubleSlashesAndTheQuery) {
  client_.Post(server_.Url("/REST//Fax_SendFax/json2?x=1"), SmallForm());
  EXPECT_EQ(server_.Requests().at(0).target, "/REST//Fax_SendFax/json2?x=1");
}

TEST_F(HttpClientTest, AnswerIsHeldWholeWithStatusReasonAndType) {
  StandInAnswer answer;
  answer.status = 201;
  answer.reason = "Very Fine Indeed";
  answer.headers = {{"Content-Type", "text/plain; charset=iso-8859-1"}};
  answer.body = std::string("caf\xE9\0x", 6);
  server_.Script({answer});
  const HttpResponse response = client_.Post(server_.Url("/a"), SmallForm());
  EXPECT_EQ(response.statusCode, 201);
  EXPECT_EQ(response.reasonPhrase, "Very Fine Indeed");
  EXPECT_EQ(response.contentType, "text/plain; charset=iso-8859-1");
  EXPECT_EQ(response.body, answer.body);
  EXPECT_EQ(response.ReadAsText(), std::string("caf\xC3\xA9\0x", 7));
}

TEST_F(HttpClientTest, SuccessTestOfTheStatus) {
  struct Case {
    int status;
    std::string reason;
    bool success;
  };
  const Case cases[] = {{200, "OK", true},  {204, "No Content", true},
                        {299, "Odd", true}, {300, "Multiple Choices", false},
                        {404, "", false},   {500, "Internal Server Error", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    StandInAnswer answer;
    answer.status = c.status;
    answer.reason = c.reason;
    answer.body = "{\"Password\":\"secret\"}";
    if (c.status == 204) answer.body.clear();
    server_.Script({answer});
    const HttpResponse response = client_.Post(server_.Url("/a"), SmallForm());
    EXPECT_EQ(response.statusCode, c.status);
    EXPECT_EQ(response.reasonPhrase, c.reason);
    if (c.success) {
      EXPECT_NO_THROW(response.EnsureSuccessStatusCode());
      continue;
    }
    const std::string text =
        FailureOf<HttpStatusFailure>([&] { response.EnsureSuccessStatusCode(); }).text;
    EXPECT_NE(text.find(std::to_string(c.status) + " (" + c.reason + ")"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("secret"), std::string::npos);
  }
}

TEST_F(HttpClientTest, ShortReasonLinesGiveAnEmptyReason) {
  server_.Script({Raw("HTTP/1.1 404\r\nContent-Length: 0\r\n\r\n")});
  EXPECT_EQ(client_.Post(server_.Url("/a"), SmallForm()).reasonPhrase, "");
}

TEST_F(HttpClientTest, SeeOtherFamilyRepeatsAsGetWithoutBody) {
  for (const int status : {300, 301, 302, 303}) {
    SCOPED_TRACE(status);
    StandIn target;
    server_.Script({Redirect(status, target.Url("/next"))});
    const HttpResponse response = client_.Post(server_.Url("/first"), SmallForm());
    EXPECT_EQ(response.statusCode, 200);
    ASSERT_EQ(target.Requests().size(), 1u);
    const RecordedRequest get = target.Requests()[0];
    EXPECT_EQ(get.raw, "GET /next HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(target.Port()) +
                           "\r\n\r\n");
  }
}

TEST_F(HttpClientTest, TemporaryAndPermanentRedirectsRepeatThePostWithItsBody) {
  MultipartBody multipart("b");
  multipart.AddFile("Files0", "d.bin", std::string(200'000, 'z'));
  const RequestBody body = std::move(multipart).Build();
  for (const int status : {307, 308}) {
    SCOPED_TRACE(status);
    StandIn target;
    server_.Script({Redirect(status, target.Url("/again"))});
    client_.Post(server_.Url("/first"), body);
    const RecordedRequest first = server_.Requests().back();
    ASSERT_EQ(target.Requests().size(), 1u);
    const RecordedRequest again = target.Requests()[0];
    EXPECT_EQ(again.method, "POST");
    EXPECT_EQ(again.target, "/again");
    EXPECT_EQ(again.HeaderNames(),
              (std::vector<std::string>{"Host", "Content-Type", "Content-Length"}));
    EXPECT_EQ(again.body, body.ToBytes());
    EXPECT_EQ(again.body, first.body);
  }
}

TEST_F(HttpClientTest, GetStaysGetAfterALaterTemporaryRedirect) {
  server_.Script({Redirect(302, "/b"), Redirect(307, "/c")});
  client_.Post(server_.Url("/a"), SmallForm());
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].method, "GET");
  EXPECT_EQ(requests[2].target, "/c");
  EXPECT_EQ(requests[2].body, "");
}

TEST_F(HttpClientTest, RelativeLocationsResolveAgainstTheAddressJustUsed) {
  const std::string authority = "127.0.0.1:" + std::to_string(server_.Port());
  const std::pair<std::string, std::string> cases[] = {
      {"/other", "/other"},
      {"next", "/dir/next"},
      {"../up?x=1", "/up?x=1"},
      {"?q=2", "/dir/page?q=2"},
      {"//" + authority + "/abs", "/abs"},
      {"http://" + authority + "/full", "/full"},
      {"#part", "/dir/page?q=1"},
      {"not a url", "/dir/not%20a%20url"},
      {"http://bob:secret@" + authority + "/cred", "/cred"},
  };
  for (const auto& [location, expected] : cases) {
    SCOPED_TRACE(location);
    server_.Script({Redirect(302, location)});
    const size_t before = server_.RequestCount();
    client_.Post(server_.Url("/dir/page?q=1"), SmallForm());
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), before + 2);
    EXPECT_EQ(requests.back().target, expected);
    EXPECT_EQ(requests.back().HeaderNames(), std::vector<std::string>{"Host"});
    // No hop shares a connection, so none can be sent again on a reused one.
    EXPECT_NE(requests.back().connection, requests[before].connection);
  }
}

TEST_F(HttpClientTest, RedirectsStopAfterFifty) {
  server_.SetDefaultAnswer(Redirect(302, "/loop"));
  const HttpResponse response = client_.Post(server_.Url("/loop"), SmallForm());
  EXPECT_EQ(server_.RequestCount(), 51u);
  EXPECT_EQ(response.statusCode, 302);
  EXPECT_THROW(response.EnsureSuccessStatusCode(), HttpStatusFailure);
}

TEST_F(HttpClientTest, UnfollowedRedirectsAreTheAnswer) {
  StandInAnswer noLocation;
  noLocation.status = 301;
  noLocation.reason = "Moved Permanently";
  const StandInAnswer cases[] = {noLocation, Redirect(308, ""), Redirect(302, "ftp://127.0.0.1/x"),
                                 Redirect(303, "mailto:someone@example.com"),
                                 Redirect(304, "/other")};
  for (const auto& answer : cases) {
    SCOPED_TRACE(answer.status);
    server_.Script({answer});
    const size_t before = server_.RequestCount();
    const HttpResponse response = client_.Post(server_.Url("/a"), SmallForm());
    EXPECT_EQ(server_.RequestCount(), before + 1);
    EXPECT_EQ(response.statusCode, answer.status);
  }
}

TEST(Redirect, RulesOfStatusAndScheme) {
  for (const long status : {300, 301, 302, 303, 307, 308}) {
    SCOPED_TRACE(status);
    EXPECT_TRUE(Redirect::IsRedirectStatus(status));
  }
  for (const long status : {200, 299, 304, 305, 306, 309, 399}) {
    SCOPED_TRACE(status);
    EXPECT_FALSE(Redirect::IsRedirectStatus(status));
  }
  for (const long status : {300, 301, 302, 303}) {
    SCOPED_TRACE(status);
    EXPECT_TRUE(Redirect::TurnsIntoGet(status));
  }
  for (const long status : {307, 308}) {
    SCOPED_TRACE(status);
    EXPECT_FALSE(Redirect::TurnsIntoGet(status));
  }
  EXPECT_TRUE(Redirect::MayFollow("http", "http"));
  EXPECT_TRUE(Redirect::MayFollow("http", "https"));
  EXPECT_TRUE(Redirect::MayFollow("https", "https"));
  EXPECT_FALSE(Redirect::MayFollow("https", "http"));
  EXPECT_FALSE(Redirect::MayFollow("http", "ftp"));
}

TEST_F(HttpClientTest, CookiesLastForOneExchangeOnly) {
  server_.Script(
      {Redirect(302, "/b", {{"Set-Cookie", "session=abc; Path=/"}}), Redirect(307, "/c")});
  client_.Post(server_.Url("/a"), SmallForm());
  client_.Post(server_.Url("/d"), SmallForm());
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_FALSE(requests[0].Header("Cookie"));
  EXPECT_EQ(requests[1].HeaderNames(), (std::vector<std::string>{"Host", "Cookie"}));
  EXPECT_EQ(requests[1].Header("Cookie"), "session=abc");
  EXPECT_EQ(requests[2].Header("Cookie"), "session=abc");
  // A new exchange starts with an empty store and a new connection.
  EXPECT_FALSE(requests[3].Header("Cookie"));
  EXPECT_NE(requests[3].connection, requests[0].connection);
}

TEST_F(HttpClientTest, CookieGoesAfterHostOnARepeatedPost) {
  server_.Script({Redirect(307, "/b", {{"Set-Cookie", "k=v"}})});
  client_.Post(server_.Url("/a"), SmallForm());
  EXPECT_EQ(server_.Requests().at(1).HeaderNames(),
            (std::vector<std::string>{"Host", "Cookie", "Content-Type", "Content-Length"}));
}

TEST_F(HttpClientTest, ProxyFromTheEnvironment) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> environment;
    bool proxied;
  };
  StandIn proxy;
  const std::string proxyUrl = proxy.Url();
  const Case cases[] = {
      {"HTTP_PROXY", {{"HTTP_PROXY", proxyUrl}}, true},
      {"http_proxy", {{"http_proxy", proxyUrl}}, true},
      {"ALL_PROXY", {{"ALL_PROXY", proxyUrl}}, true},
      {"HTTPS_PROXY does not serve http", {{"HTTPS_PROXY", proxyUrl}}, false},
      {"NO_PROXY bypasses", {{"HTTP_PROXY", proxyUrl}, {"NO_PROXY", "127.0.0.1"}}, false},
      {"no_proxy bypasses", {{"http_proxy", proxyUrl}, {"no_proxy", "127.0.0.1"}}, false},
      {"NO_PROXY for another host", {{"HTTP_PROXY", proxyUrl}, {"NO_PROXY", "example.com"}}, true},
  };
  const std::string target = server_.Url("/REST/Security_Authenticate/json2");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnvironment environment;
    for (const auto& [name, value] : c.environment) environment.Set(name, value);
    const size_t direct = server_.RequestCount();
    const size_t proxied = proxy.RequestCount();
    const RequestBody body = SmallForm();
    client_.Post(target, body);
    EXPECT_EQ(server_.RequestCount() - direct, c.proxied ? 0u : 1u);
    ASSERT_EQ(proxy.RequestCount() - proxied, c.proxied ? 1u : 0u);
    if (!c.proxied) continue;
    const RecordedRequest request = proxy.Requests().back();
    EXPECT_EQ(Head(request), "POST " + target +
                                 " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server_.Port()) +
                                 "\r\nContent-Type: application/x-www-form-urlencoded"
                                 "\r\nContent-Length: " +
                                 std::to_string(body.Length()) + "\r\n\r\n");
    EXPECT_EQ(request.body, body.ToBytes());
  }
}

// Seen through a proxy, which is sent the whole address and needs no name look-up.
TEST_F(HttpClientTest, RequestsAreFormedFromTheNormalisedAddress) {
  StandIn proxy;
  ScopedEnvironment environment;
  environment.Set("http_proxy", proxy.Url());
  const std::string port = ":" + std::to_string(server_.Port());
  struct Case {
    std::string address;
    std::string target;
    std::string host;
  };
  const Case cases[] = {
      {"http://LOCALHOST" + port + "/REST", "http://localhost" + port + "/REST",
       "localhost" + port},
      {"HTTP://Example.COM:80/x?Q=1", "http://example.com/x?Q=1", "example.com"},
      {"http://127.0.0.1" + port + "/R\xC3\xA9", "http://127.0.0.1" + port + "/R%C3%A9",
       "127.0.0.1" + port},
      {"http://127.0.0.1" + port + "/a b", "http://127.0.0.1" + port + "/a%20b",
       "127.0.0.1" + port},
      {"http://b\xC3\xBC"
       "cher.example/x",
       "http://xn--bcher-kva.example/x", "xn--bcher-kva.example"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    client_.Post(c.address, SmallForm());
    const RecordedRequest request = proxy.Requests().back();
    EXPECT_EQ(request.target, c.target);
    EXPECT_EQ(request.Header("Host"), c.host);
  }
  EXPECT_EQ(proxy.RequestCount(), std::size(cases));
}

TEST_F(HttpClientTest, TimeOutCoversTheWholeExchange) {
  // Each hop takes a little over half the limit: the first answer arrives in time unless the
  // machine adds more than three seconds of its own, and the second cannot.
  const HttpClient hurried(HttpClientLimits{.timeout = 8s});
  StandInAnswer hop = Redirect(307, "/next");
  hop.delay = 4500ms;
  server_.Script({hop, hop, hop});
  EXPECT_EQ(FailureOf<TimeoutFailure>([&] { hurried.Post(server_.Url("/a"), SmallForm()); }).text,
            "No complete answer from " + server_.Url("/next") + " within 8 seconds");
  EXPECT_EQ(server_.RequestCount(), 2u);
}

TEST(HttpClientTimeout, EachHopGetsTheTimeLeft) {
  const std::chrono::steady_clock::time_point now{1000s};
  using std::chrono::microseconds;
  const std::pair<std::chrono::steady_clock::duration, std::optional<std::chrono::milliseconds>>
      cases[] = {
          {100s, 100'000ms},
          {microseconds(1'999), 1ms},
          {1ms, 1ms},
          // libcurl would read a time-out of 0 as none at all.
          {microseconds(999), std::nullopt},
          {0s, std::nullopt},
          {-5s, std::nullopt},
      };
  for (const auto& [left, expected] : cases) {
    SCOPED_TRACE(std::chrono::duration_cast<microseconds>(left).count());
    EXPECT_EQ(TimeLeft(now + left, now), expected);
  }
}

TEST(HttpClientTimeout, TextNamesTheLimitInSeconds) {
  const std::pair<std::chrono::milliseconds, std::string> cases[] = {
      {100s, "100"}, {400ms, "0.4"}, {1250ms, "1.25"}, {4001ms, "4.001"}, {60'010ms, "60.01"},
  };
  for (const auto& [limit, seconds] : cases) {
    SCOPED_TRACE(seconds);
    EXPECT_EQ(TimeoutText("http://example.com/REST", limit),
              "No complete answer from http://example.com/REST within " + seconds + " seconds");
  }
}

TEST(HttpClientLimits, DefaultTimeOutIsOneHundredSeconds) {
  EXPECT_EQ(HttpClientLimits{}.timeout, 100s);
}

TEST_F(HttpClientTest, BrokenExchangesAreConnectionFailures) {
  const std::string body = "\r\nContent-Length: 2\r\n\r\n{}";
  const std::vector<std::pair<std::string, std::optional<StandInAnswer>>> cases = {
      {"connection refused", std::nullopt},
      {"not an HTTP answer", Raw("hello there\r\n\r\n")},
      {"closed without an answer", Raw("")},
      {"body cut short", Raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort")},
      // Only HTTP/1.0 and HTTP/1.1 answers are read, whatever libcurl would accept.
      {"HTTP/2", Raw("HTTP/2 200" + body)},
      {"HTTP/2.0", Raw("HTTP/2.0 200 OK" + body)},
      {"HTTP/1.2", Raw("HTTP/1.2 200 OK" + body)},
      {"lower-case version", Raw("http/1.1 200 OK" + body)},
      {"HTTP/2 after an interim answer", Raw("HTTP/1.1 100 Continue\r\n\r\nHTTP/2 200" + body)},
      // Which length frames the body would be a guess.
      {"two lengths that differ",
       Raw("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}x")},
      {"a list of lengths that differ", Raw("HTTP/1.1 200 OK\r\nContent-Length: 2, 3\r\n\r\n{}x")},
  };
  for (const auto& [what, answer] : cases) {
    SCOPED_TRACE(what);
    std::string url =
        "http://user:secret@127.0.0.1:" + std::to_string(Testing::ClosedLoopbackPort()) + "/a";
    if (answer) {
      server_.Script({*answer});
      url = server_.Url("/a");
    }
    const std::string text =
        FailureOf<ConnectionFailure>([&] { client_.Post(url, SmallForm()); }).text;
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
  }
  EXPECT_THROW(client_.Post("http://no-such-host.invalid/a", SmallForm()), ConnectionFailure);
}

// libcurl's own descriptions of these quote the whole proxy address.
TEST_F(HttpClientTest, ProxyFailuresShowNoPassword) {
  const std::string closed = std::to_string(Testing::ClosedLoopbackPort());
  const std::string proxies[] = {
      "http://pu:secret@127.0.0.1:" + closed,
      "http://pu:secret@[bad",
      "http://pu:secret@127.0.0.1:99999",
      "ftp://pu:secret@127.0.0.1:" + closed,
  };
  for (const std::string& proxy : proxies) {
    SCOPED_TRACE(proxy);
    ScopedEnvironment environment;
    environment.Set("http_proxy", proxy);
    const std::string text =
        FailureOf<HttpClientFailure>([&] { client_.Post(server_.Url("/a"), SmallForm()); }).text;
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
  }
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(HttpClientTest, HttpOneAnswersAreRead) {
  const std::string answers[] = {
      "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\n{}",
      "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}",
      "HTTP/1.1 200 OK\r\nContent-Length: 2\r\ncontent-length:  2 \r\n\r\n{}",
      "HTTP/1.1 200 OK\r\nContent-Length: 2, 2\r\n\r\n{}",
  };
  for (const std::string& answer : answers) {
    SCOPED_TRACE(answer);
    server_.Script({Raw(answer)});
    const HttpResponse response = client_.Post(server_.Url("/a"), SmallForm());
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.body, "{}");
  }
}

TEST_F(HttpClientTest, TlsPeerIsVerified) {
  if (Testing::UnderWine()) {
    GTEST_SKIP() << "wine's Schannel accepts any server certificate: it checks none against "
                    "the system's store";
  }
  // A server whose certificate no authority signed: the handshake must fail.
  Testing::TlsServer server;
  ASSERT_FALSE(server.Port().empty());
  const std::string url = "https://127.0.0.1:" + server.Port() + "/a";
  EXPECT_TRUE(FailsWith<ConnectionFailure>([&] { client_.Post(url, SmallForm()); }, "certificate"))
      << "a self-signed certificate must be refused";
  EXPECT_EQ(server.Wait(), 0);
}

TEST_F(HttpClientTest, AddressesAreCheckedBeforeAnyConnection) {
  const std::string port = std::to_string(server_.Port());
  const std::pair<std::string, bool> cases[] = {
      // true: unsupported scheme; false: invalid address
      {"", false},
      {"/REST/Fax_SendFax/json2", false},
      {"127.0.0.1:" + port + "/x", false},
      {"localhost:" + port + "/x", true},  // "localhost" reads as a scheme
      {"example.com/fax", false},
      // No host: libcurl would read the last two as 127.0.0.1.
      {"http://", false},
      {"http:///127.0.0.1:" + port + "/REST", false},
      {"http:/127.0.0.1:" + port + "/REST", false},
      {"http://[::1/x", false},
      {"http://127.0.0.1:99999/x", false},
      {"ftp://127.0.0.1:" + port + "/x", true},
      {"file:///etc/passwd", true},
      {"foo:bar", true},
      {"mailto:a@example.com", true},
      {"http://user:secret@127.0.0.1:99999/x", false},
      {"ftp://user:secret@127.0.0.1:" + port + "/x", true},
      // A password holding "/", "#" or "?" unescaped would otherwise be read as a host.
      {"http://user:pa/secret@127.0.0.1:99999/REST", false},
      {"http://user:pa#secret@127.0.0.1:" + port + "/REST", false},
      {"http://user:pa?secret@127.0.0.1:" + port + "/REST", false},
  };
  for (const auto& c : cases) {
    const std::string& address = c.first;
    SCOPED_TRACE(address);
    const RaisedFailure failure =
        FailureOf<HttpClientFailure>([&] { client_.Post(address, SmallForm()); });
    EXPECT_TRUE(c.second ? failure.Is<UnsupportedSchemeFailure>()
                         : failure.Is<InvalidAddressFailure>())
        << failure.kind.name();
    EXPECT_EQ(failure.text.find("secret"), std::string::npos) << failure.text;
  }
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(HttpClientTest, AnswerLimitsAreFailuresOfTheClient) {
  StandInAnswer bigHead = StandInAnswer::Json("{}");
  bigHead.headers.push_back({"X-Filler", std::string(66 * 1024, 'h')});
  StandInAnswer fineHead = StandInAnswer::Json("{}");
  fineHead.headers.push_back({"X-Filler", std::string(60 * 1024, 'h')});
  server_.Script({fineHead, bigHead});
  EXPECT_EQ(client_.Post(server_.Url("/a"), SmallForm()).statusCode, 200);
  const RaisedFailure headFailure =
      FailureOf<HttpClientFailure>([&] { client_.Post(server_.Url("/a"), SmallForm()); });
  EXPECT_TRUE(headFailure.Is<HttpClientFailure>()) << headFailure.kind.name();
  EXPECT_NE(headFailure.text.find("65536"), std::string::npos) << headFailure.text;

  const HttpClient small(HttpClientLimits{.maxBodyBytes = 1000});
  server_.Script(
      {StandInAnswer::Json(std::string(1000, 'b')), StandInAnswer::Json(std::string(1001, 'b'))});
  EXPECT_EQ(small.Post(server_.Url("/a"), SmallForm()).body.size(), 1000u);
  EXPECT_TRUE(FailureOf<HttpClientFailure>([&] {
                small.Post(server_.Url("/a"), SmallForm());
              }).Is<HttpClientFailure>());
  EXPECT_EQ(HttpClientLimits{}.maxBodyBytes, 2'147'483'647u);
  EXPECT_EQ(HttpClientLimits{}.maxHeaderBytes, 65'536u);
}

TEST_F(HttpClientTest, CompressedAnswersArriveAsSent) {
  // "{}" compressed by gzip.
  const std::string gzip(
      "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xab\xae\x05\x00\x43\xbf\xa6\xa3"
      "\x02\x00\x00\x00",
      22);
  StandInAnswer answer = StandInAnswer::Json(gzip);
  answer.headers.push_back({"Content-Encoding", "gzip"});
  server_.Script({answer});
  EXPECT_EQ(client_.Post(server_.Url("/a"), SmallForm()).body, gzip);
}

// What a raw answer must come to: a response with this status, reason, content type and body
// text, or a failure of this kind whose text holds `text`.
struct Outcome {
  int status = 200;
  std::string reason = "OK";
  std::string contentType;
  std::string bodyText = "{}";
  const std::type_info* failure = nullptr;
  std::string text;
};

Outcome Fails(const std::type_info& kind, std::string text) {
  Outcome outcome;
  outcome.failure = &kind;
  outcome.text = std::move(text);
  return outcome;
}

Outcome Answers(int status, std::string reason, std::string contentType = "",
                std::string bodyText = "{}") {
  Outcome outcome;
  outcome.status = status;
  outcome.reason = std::move(reason);
  outcome.contentType = std::move(contentType);
  outcome.bodyText = std::move(bodyText);
  return outcome;
}

struct RawCase {
  const char* what;
  std::vector<StandInAnswer> script;
  Outcome outcome;
  // The targets of the requests the exchange sent, in order.
  std::vector<std::string> targets = {"/a"};
};

// Posts to /a of a fresh stand-in scripted with the case's answers and checks the outcome.
void ExpectOutcomes(const HttpClient& client, const std::vector<RawCase>& cases) {
  for (const RawCase& c : cases) {
    SCOPED_TRACE(c.what);
    StandIn server;
    server.Script(c.script);
    std::optional<HttpResponse> response;
    const RaisedFailure failure = Testing::CatchFailure<Failure>(
        [&] { response.emplace(client.Post(server.Url("/a"), SmallForm())); });
    if (c.outcome.failure != nullptr) {
      EXPECT_EQ(failure.kind, std::type_index(*c.outcome.failure))
          << (response ? "no failure: status " + std::to_string(response->statusCode)
                       : failure.text);
      EXPECT_NE(failure.text.find(c.outcome.text), std::string::npos) << failure.text;
    } else if (response) {
      EXPECT_EQ(response->statusCode, c.outcome.status);
      EXPECT_EQ(response->reasonPhrase, c.outcome.reason);
      EXPECT_EQ(response->contentType, c.outcome.contentType);
      EXPECT_EQ(response->ReadAsText(), c.outcome.bodyText);
    } else {
      ADD_FAILURE() << failure.kind.name() << ": " << failure.text;
    }
    std::vector<std::string> targets;
    for (const RecordedRequest& request : server.Requests()) targets.push_back(request.target);
    EXPECT_EQ(targets, c.targets);
  }
}

std::string Filler(const char* name, size_t bytes) {
  return std::string(name) + ": " + std::string(bytes, 'f') + "\r\n";
}

const char kTwoLengths[] = "two Content-Length values that differ";
const char kNotHttp1[] = "is not an HTTP/1.0 or HTTP/1.1 answer";
const char kHeaderLimit[] = "has header lines over 65536 bytes";

TEST(HttpClientHead, StatusLinesOnlyStartAnAnswer) {
  const std::string filler = Filler("X-One", 30'000) + Filler("X-Two", 30'000);
  const std::vector<RawCase> cases = {
      {"a status-like line inside the head is a header",
       {Raw("HTTP/1.1 200 OK\r\nContent-Length: 3\r\nHTTP/1.1 x: y\r\nContent-Length: 69\r\n\r\n" +
            std::string(69, ' '))},
       Fails(typeid(ConnectionFailure), kTwoLengths)},
      {"the reason phrase stays",
       {Raw("HTTP/1.1 500 Bad Thing\r\nHTTP/1.1 x: y\r\nContent-Length: 2\r\n\r\n{}")},
       Answers(500, "Bad Thing")},
      {"the content type stays",
       {Raw("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-16le\r\nHTTP/1.1 x: "
            "y\r\nContent-Length: 4\r\n\r\n{\0}\0"s)},
       Answers(200, "OK", "text/plain; charset=utf-16le")},
      {"an earlier Location stays",
       {Raw("HTTP/1.1 302 Found\r\nLocation: /right\r\nHTTP/1.1 x: y\r\nContent-Length: "
            "0\r\n\r\n"),
        Raw("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}")},
       Answers(200, "OK"),
       {"/a", "/right"}},
      {"one budget for a head split by a status-like line",
       {Raw("HTTP/1.1 200 OK\r\n" + filler + "HTTP/1.1 x: y\r\n" + filler +
            "Content-Length: 2\r\n\r\n{}")},
       Fails(typeid(HttpClientFailure), kHeaderLimit)},
      {"one budget for interim answers and the answer",
       {Raw("HTTP/1.1 100 Continue\r\n" + Filler("X-A", 40'000) + "\r\nHTTP/1.1 100 Continue\r\n" +
            Filler("X-B", 40'000) + "\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}")},
       Fails(typeid(HttpClientFailure), kHeaderLimit)},
      {"an interim answer's headers are not the answer's",
       {Raw("HTTP/1.1 103 Early Hints\r\nContent-Type: text/plain; charset=utf-16le\r\nLocation: "
            "/hint\r\n\r\nHTTP/1.1 302 Found\r\nContent-Length: 2\r\n\r\n{}")},
       Answers(302, "Found")},
      {"a status code followed by more than a blank",
       {Raw("HTTP/1.1 200x OK\r\nContent-Length: 2\r\n\r\n{}")},
       Fails(typeid(ConnectionFailure), kNotHttp1)},
      {"a status code of four digits",
       {Raw("HTTP/1.1 2000 OK\r\nContent-Length: 2\r\n\r\n{}")},
       Fails(typeid(ConnectionFailure), kNotHttp1)},
      {"a status code of two digits",
       {Raw("HTTP/1.1 20 OK\r\nContent-Length: 2\r\n\r\n{}")},
       Fails(typeid(ConnectionFailure), kNotHttp1)},
      {"a status code with a sign",
       {Raw("HTTP/1.1 +20 OK\r\nContent-Length: 2\r\n\r\n{}")},
       Fails(typeid(ConnectionFailure), kNotHttp1)},
      {"an interim status code followed by more than a blank",
       {Raw("HTTP/1.1 100x Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}")},
       Fails(typeid(ConnectionFailure), kNotHttp1)},
      {"a status code that ends the line",
       {Raw("HTTP/1.1 201\r\nContent-Length: 2\r\n\r\n{}")},
       Answers(201, "")},
      {"each hop has a budget of its own",
       {Redirect(307, "/b", {{"X-One", std::string(40'000, 'f')}}), StandInAnswer::Json("{}")},
       Answers(200, "OK", "application/json; charset=utf-8"),
       {"/a", "/b"}},
  };
  ExpectOutcomes(HttpClient(), cases);
}

// Without a transfer coding the length frames the body, so it must be digits alone, in every
// element of a list; libcurl would read a number out of the start of any of these.
TEST(HttpClientHead, LengthsAreDigitsAlone) {
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  const std::vector<RawCase> cases = {
      {"a sign",
       {Raw(ok + "Content-Length: +2\r\n\r\n{}")},
       Fails(typeid(ConnectionFailure), kNotHttp1)},
      {"a letter after the digits",
       {Raw(ok + "Content-Length: 2a\r\n\r\n{}")},
       Fails(typeid(ConnectionFailure), kNotHttp1)},
      {"a blank between digits",
       {Raw(ok + "Content-Length:  2 0\r\n\r\n{}" + std::string(18, ' '))},
       Fails(typeid(ConnectionFailure), kNotHttp1)},
      {"an element of a list",
       {Raw(ok + "Content-Length: 2a, 2a\r\n\r\n{}")},
       Fails(typeid(ConnectionFailure), kNotHttp1)},
      {"on a redirect",
       {Raw("HTTP/1.1 307 Temporary Redirect\r\nLocation: /b\r\nContent-Length: 0x\r\n\r\n"),
        StandInAnswer::Json("{}")},
       Fails(typeid(ConnectionFailure), kNotHttp1)},
      {"blanks around the digits",
       {Raw(ok + "Content-Length: \t 2 \t\r\n\r\n{}")},
       Answers(200, "OK")},
      {"a list of one length", {Raw(ok + "Content-Length: 2,2 , 2\r\n\r\n{}")}, Answers(200, "OK")},
      {"a transfer coding frames the body",
       {Raw(Testing::ChunkedAnswer(ok + "Content-Length: +7\r\n", "{}", ""))},
       Answers(200, "OK")},
  };
  ExpectOutcomes(HttpClient(), cases);
}

// A line of a head that starts with a blank or a tab continues the header line before it;
// the fold reads as one blank.
TEST(HttpClientHead, FoldedLinesContinueTheHeaderBefore) {
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  const std::string utf16 = "Content-Length: 4\r\n\r\n{\0}\0"s;
  const std::vector<RawCase> cases = {
      {"Content-Type",
       {Raw(ok + "Content-Type: text/plain\r\n ; charset=utf-16le\r\n" + utf16)},
       Answers(200, "OK", "text/plain ; charset=utf-16le")},
      {"Content-Type folded twice, with tabs",
       {Raw(ok + "Content-Type: text/plain\r\n\t;\r\n \t charset=utf-16le \r\n" + utf16)},
       Answers(200, "OK", "text/plain ; charset=utf-16le")},
      {"Location",
       {Raw("HTTP/1.1 307 Temporary Redirect\r\nLocation: /one\r\n /two\r\nContent-Length: "
            "0\r\n\r\n"),
        StandInAnswer::Json("{}")},
       Answers(200, "OK", "application/json; charset=utf-8"),
       {"/a", "/one%20/two"}},
      {"Content-Length",
       {Raw(ok + "Content-Length: 2\r\n 2\r\n\r\n{}")},
       Fails(typeid(ConnectionFailure), kNotHttp1)},
      {"another header between",
       {Raw(ok + "Content-Type: text/plain\r\nX-Other: a\r\n ; charset=utf-16le\r\n" +
            "Content-Length: 2\r\n\r\n{}")},
       Answers(200, "OK", "text/plain")},
      {"a folded header before",
       {Raw(ok + "X-Other: a\r\n b\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\n{}")},
       Answers(200, "OK", "text/plain")},
  };
  ExpectOutcomes(HttpClient(), cases);
}

TEST(HttpClientHead, AHeadCutShortIsABrokenConnection) {
  const char cut[] = "closed before the head of the answer had ended";
  const std::vector<RawCase> cases = {
      {"redirect",
       {Raw("HTTP/1.1 307 Temporary Redirect\r\nLocation: /again\r\n")},
       Fails(typeid(ConnectionFailure), cut)},
      {"success",
       {Raw("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n")},
       Fails(typeid(ConnectionFailure), cut)},
      {"server error",
       {Raw("HTTP/1.1 500 Internal Server Error\r\n")},
       Fails(typeid(ConnectionFailure), cut)},
      // libcurl reads a bare CR as the empty line, then waits for the body.
      {"a bare carriage return for the empty line",
       {Raw("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r")},
       Fails(typeid(ConnectionFailure), "closed")},
      {"only an interim answer",
       {Raw("HTTP/1.1 100 Continue\r\n\r\n")},
       Fails(typeid(ConnectionFailure), "closed")},
      {"a whole head and a body up to the close",
       {Raw("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n{}")},
       Answers(200, "OK", "application/json")},
  };
  ExpectOutcomes(HttpClient(), cases);
}

// An answer with this status and these header lines whose body "{}" is chunked and followed
// by these trailer lines.
std::string Chunked(const std::string& status, const std::string& headers,
                    const std::string& trailers) {
  return Testing::ChunkedAnswer("HTTP/1.1 " + status + "\r\n" + headers, "{}", trailers);
}

TEST(HttpClientHead, TrailersChangeNothing) {
  const std::string json = "Content-Type: application/json\r\n";
  const std::vector<RawCase> cases = {
      {"charset",
       {Raw(Chunked("200 OK", json, "Content-Type: text/plain; charset=utf-16\r\n"))},
       Answers(200, "OK", "application/json")},
      {"Location",
       {Raw(Chunked("307 Temporary Redirect", "Location: /right\r\n",
                    "Location: /fromtrailer\r\n")),
        StandInAnswer::Json("{}")},
       Answers(200, "OK", "application/json; charset=utf-8"),
       {"/a", "/right"}},
      {"reason phrase",
       {Raw(Chunked("200 Fine", json, "HTTP/1.1 x: y\r\n"))},
       Answers(200, "Fine", "application/json")},
      {"lengths",
       {Raw(Chunked("200 OK", json, "Content-Length: 1\r\nContent-Length: 2\r\n"))},
       Answers(200, "OK", "application/json")},
      {"header budget",
       {Raw(Chunked("200 OK", json + Filler("X-Head", 64'000),
                    Filler("X-One", 1'000) + Filler("X-Two", 1'000)))},
       Answers(200, "OK", "application/json")},
  };
  ExpectOutcomes(HttpClient(), cases);
}

TEST(HttpClientHead, DeclaredBodiesOverTheLimitAreRefusedBeforeTheBody) {
  const std::vector<RawCase> small = {
      {"declared over, only a little sent",
       {Raw("HTTP/1.1 200 OK\r\nContent-Length: 1001\r\n\r\n{}")},
       Fails(typeid(HttpClientFailure), "has a body over 1000 bytes")},
      {"declared on a redirect",
       {Raw("HTTP/1.1 307 Temporary Redirect\r\nLocation: /b\r\nContent-Length: 5000\r\n\r\n")},
       Fails(typeid(HttpClientFailure), "has a body over 1000 bytes")},
      {"declared at the limit",
       {Raw("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n{}" + std::string(998, ' '))},
       Answers(200, "OK", "", "{}" + std::string(998, ' '))},
  };
  ExpectOutcomes(HttpClient(HttpClientLimits{.maxBodyBytes = 1000}), small);
  const std::vector<RawCase> full = {
      {"two gigabytes declared, nothing sent",
       {Raw("HTTP/1.1 200 OK\r\nContent-Length: 2147483648\r\n\r\n")},
       Fails(typeid(HttpClientFailure), "has a body over 2147483647 bytes")},
      {"more than 64 bits of length",
       {Raw("HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n{}")},
       Fails(typeid(HttpClientFailure), "has a body over 2147483647 bytes")},
  };
  ExpectOutcomes(HttpClient(), full);
}

TEST_F(HttpClientTest, DeclaredLengthIsReservedOnce) {
  const std::string body(3'000'001, 'b');
  server_.Script({StandInAnswer::Json(body)});
  const HttpResponse response = client_.Post(server_.Url("/a"), SmallForm());
  EXPECT_EQ(response.body, body);
  EXPECT_EQ(response.body.capacity(), body.size());
}

TEST_F(HttpClientTest, AnswersOfOtherVersionsHaveOneText) {
  const std::string rest = "\r\nContent-Length: 2\r\n\r\n{}";
  const std::string answers[] = {
      "HTTP/2 200" + rest,
      "HTTP/2.0 200 OK" + rest,
      "HTTP/1.2 200 OK" + rest,
      "HTTP/3 200" + rest,
      "HTTP/1.1 100 Continue\r\n\r\nHTTP/2 200" + rest,
  };
  for (const std::string& answer : answers) {
    SCOPED_TRACE(answer);
    server_.Script({Raw(answer)});
    EXPECT_EQ(
        FailureOf<ConnectionFailure>([&] { client_.Post(server_.Url("/a"), SmallForm()); }).text,
        "The answer from " + server_.Url("/a") + " is not an HTTP/1.0 or HTTP/1.1 answer");
  }
}

// libcurl hands the proxy's answer to CONNECT to the header callback unless told not to.
TEST_F(HttpClientTest, TheProxysAnswerToConnectIsNotTheAnswer) {
  StandIn proxy;
  // libcurl holds a line of this answer to 16 KiB, so the lines are short and many.
  std::string filler;
  for (const char* name : {"X-1", "X-2", "X-3", "X-4", "X-5", "X-6", "X-7"}) {
    filler += Filler(name, 10'000);
  }
  proxy.Script({Raw("HTTP/1.1 200 Connection established\r\n" + filler + "\r\n")});
  environment_.Set("https_proxy", proxy.Url());
  // The tunnel closes before the TLS handshake.
  const RaisedFailure failure = FailureOf<HttpClientFailure>([&] {
    client_.Post("https://127.0.0.1:" + std::to_string(server_.Port()) + "/a", SmallForm());
  });
  EXPECT_TRUE(failure.Is<ConnectionFailure>()) << failure.text;
  ASSERT_EQ(proxy.RequestCount(), 1u);
  EXPECT_EQ(proxy.Requests()[0].method, "CONNECT");
}

bool CurlIsMapped() { return Testing::LibraryIsLoaded("libcurl"); }

// 0 when libcurl is loaded by the first request and not before; otherwise says why on
// standard error.
int LoadCurlByAFirstRequest() {
  ScopedEnvironment environment;
  StandIn server;
  const RequestBody body = SmallForm();
  const HttpClient client;
  if (CurlIsMapped()) {
    std::fputs("libcurl was loaded before the first request\n", stderr);
    return 2;
  }
  client.Post(server.Url("/a"), body);
  if (!CurlIsMapped()) {
    std::fputs("libcurl is not loaded after the first request\n", stderr);
    return 3;
  }
  return 0;
}

// In a process of its own, started anew from the test program (not forked from this one,
// where an earlier test may have loaded libcurl).
TEST(HttpClientLoading, LibcurlIsLoadedByTheFirstRequest) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(LoadCurlByAFirstRequest()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace TovraneConnector::Platform::Http
