// info list as the host runs it: the self-description, the connection test and its failure
// answers, byte for byte.
#include <string>
#include <vector>

#include "tests/e2e/commands/CommandsFixture.h"
#include "tests/support/FileHeldForWriting.h"

namespace TovraneConnector::Testing {
namespace {

const std::string kConnectorInfo = Lines({
    "{",
    R"(  "name": "Tovrane Fax Connector",)",
    R"(  "description": "Tovrane Fax Connector",)",
    R"(  "version": "1.0.0.0",)",
    R"(  "capabilities": [)",
    R"(    {)",
    R"(      "key": "contacts",)",
    R"(      "value": "yes")",
    R"(    })",
    R"(  ])",
    "}",
});

// The whole output of a successful ping; the service's own status code and message do not appear
// in it.
const std::string kReachable = Lines({"{", R"(  "reachable": true)", "}"});

using InfoListTest = CommandsTest;

// Everything here is answered without the service: it is running and a valid settings file
// names it, yet it must see no request.
TEST_F(InfoListTest, AnswersThatNeedNoService) {
  Write("global.json", GlobalSettings());
  // Only a case with --connector-only names this file, so that option has to answer without
  // parsing the settings.
  Write("broken.json", "{not json");
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  // With neither option nothing is printed, and --connector-only wins over --ping in either order.
  // Without a settings option the failure text ends after the colon, as there is no path to show.
  // Failure texts are printed as JSON, so C:\fax\global.json comes back with each backslash
  // doubled.
  const std::vector<Case> cases = {
      {{"info", "list"}, ""},
      {{"info", "list", "--global-settings", "global.json"}, ""},
      {{"info", "list", "--connector-only"}, kConnectorInfo},
      {{"info", "list", "--connector-only", "--ping"}, kConnectorInfo},
      {{"info", "list", "--ping", "--connector-only", "--global-settings", "global.json"},
       kConnectorInfo},
      {{"info", "list", "--connector-only", "--global-settings", "missing.json"}, kConnectorInfo},
      {{"info", "list", "--connector-only", "--ping", "--global-settings", "broken.json"},
       kConnectorInfo},
      {{"info", "list", "--ping"}, FailureBlock("Tovrane Error: Cannot Find Settings File: ")},
      {{"info", "list", "--ping", "--global-settings", "missing.json"},
       FailureBlock("Tovrane Error: Cannot Find Settings File: missing.json")},
      {{"info", "list", "--ping", "--global-settings", R"(C:\fax\global.json)"},
       FailureBlock(R"(Tovrane Error: Cannot Find Settings File: C:\\fax\\global.json)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const RunResult result = Run(c.args);
    EXPECT_EQ(result.stdoutBytes, c.expected);
    ExpectEnded(result, 0);
  }
  // The count adds up over the loop, so a request from any single case fails here.
  EXPECT_EQ(service_.RequestCount(), 0u);
}

TEST_F(InfoListTest, PingAnswers) {
  Write("global.json", GlobalSettings());
  // Serves both as the target the redirect cases point to and as the path expected of every
  // request.
  const std::string path = "/REST/Security_Authenticate/json2";
  StandInAnswer utf16 = StandInAnswer::Json("");
  utf16.headers = {{"Content-Type", "application/json; charset=utf-16"}};
  // Each ASCII character becomes two bytes, so "{" is 7B 00 and the 45 characters make 90 bytes.
  // The braced list appends the zero byte too, where appending a C string would stop at it.
  for (const char c : std::string(R"({"Status":true,"StatusCode":0,"Message":"OK"})")) {
    utf16.body += {c, '\0'};  // little-endian, without a byte-order mark
  }
  const std::string accepted = R"({"Status":true,"StatusCode":0,"Message":"OK"})";
  // Ends its own line but not the head: a raw answer needs one more CR LF after it. The case with
  // the head cut short relies on that missing blank line.
  const std::string json = "Content-Type: application/json\r\n";
  const std::string cut = "closed before the head of the answer had ended";
  struct Case {
    const char* name;
    // The length of this list is also the number of requests the run must make.
    std::vector<StandInAnswer> answers;      // one request each
    std::optional<ExpectedMessage> failure;  // none: the reachable answer
  };
  // The raw answers write their heads by hand to reach cases a well-formed answer cannot. In the
  // status-like line case the lengths 1 and 45 (the size of `accepted`) conflict. The declared
  // body of 2147483648 bytes is one over the limit and none of it is sent, so the head alone must
  // lead to the refusal. In the trailer case the body is plain ASCII, so following the trailer's
  // UTF-16 would spoil an answer that has to be accepted.
  const std::vector<Case> cases = {
      {"accepted", {StandInAnswer::Json(R"({"Status":true,"StatusCode":0,"Message":"OK"})")}, {}},
      {"accepted in UTF-16 without a mark", {utf16}, {}},
      {"refused with extra text",
       {StandInAnswer::Json(
           R"({"Status":false,"StatusCode":401,"Message":"Bad login","Extra":"account locked"})")},
       Whole("401 - Bad login, account locked")},
      {"refused, escaped in the message",
       {StandInAnswer::Json(R"({"Status":false,"StatusCode":-3,"Message":"User's <password>"})")},
       Whole(R"(-3 - User\u0027s \u003Cpassword\u003E)")},
      {"refused, NUL characters in the texts",
       {StandInAnswer::Json(
           R"({"Status":false,"StatusCode":12,"Message":"a\u0000b","Extra":"c\u0000d"})")},
       Whole(R"(12 - a\u0000b, c\u0000d)")},
      {"server error",
       {StandInAnswer::ServerError(R"({"Status":true,"StatusCode":0,"Message":"OK"})")},
       Containing({"500", "Internal Server Error"})},
      {"answer not JSON", {StandInAnswer::Json("<html>")}, Containing()},
      {"answer null", {StandInAnswer::Json("null")}, Containing()},
      // The repeated POST is not sent a third time on a connection of its own.
      {"closed after the repeated POST",
       {RepeatAt(308, path), ClosedWithoutAnswer()},
       Containing({"closed without an answer"})},
      {"a trailer names another charset",
       {StandInAnswer::Raw(ChunkedAnswer("HTTP/1.1 200 OK\r\n" + json, accepted,
                                         "Content-Type: application/json; charset=utf-16\r\n"))},
       {}},
      {"a status-like line inside the head",
       {StandInAnswer::Raw("HTTP/1.1 200 OK\r\nContent-Length: 1\r\nHTTP/1.1 x: y\r\n" + json +
                           "Content-Length: " + std::to_string(accepted.size()) + "\r\n\r\n" +
                           accepted)},
       Containing({"two Content-Length values that differ"})},
      {"the head cut short", {StandInAnswer::Raw("HTTP/1.1 200 OK\r\n" + json)}, Containing({cut})},
      {"the head of a redirect cut short",
       {StandInAnswer::Raw("HTTP/1.1 307 Temporary Redirect\r\nLocation: " + path + "\r\n")},
       Containing({cut})},
      {"a declared body over the limit",
       {StandInAnswer::Raw("HTTP/1.1 200 OK\r\n" + json + "Content-Length: 2147483648\r\n\r\n")},
       Containing({"has a body over 2147483647 bytes"})},
      {"HTTP/2",
       {StandInAnswer::Raw("HTTP/2 200\r\n" + json + "Content-Length: 2\r\n\r\n{}")},
       Whole("The answer from " + service_.Url(path) + " is not an HTTP/1.0 or HTTP/1.1 answer")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The service keeps counting across cases, so each one is measured from its own starting
    // point.
    const size_t before = service_.RequestCount();
    service_.Script(c.answers);
    const RunResult result = Run({"info", "list", "--ping", "--global-settings", "global.json"});
    if (c.failure) {
      ExpectFailureAnswer(result.stdoutBytes, *c.failure);
    } else {
      EXPECT_EQ(result.stdoutBytes, kReachable);
    }
    // A failed ping is reported as a failure answer, never as a false value of "reachable".
    EXPECT_EQ(result.stdoutBytes.find("reachable\": false"), std::string::npos);
    ExpectEnded(result, 0);
    // Exact, so an extra retry fails as surely as a missing request: the case with the repeated
    // POST allows two, the others one.
    ExpectRequestsSince(before, c.answers.size(), path);
  }
  // Both requests of the redirect carry the same form body.
  const std::vector<RecordedRequest> requests = service_.Requests();
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests.back().body, requests[requests.size() - 2].body);
  EXPECT_NE(requests.back().body.find("Cookies=false"), std::string::npos);
}

// Failures before any request: the settings file and the address it gives.
TEST_F(InfoListTest, SettingsThatStopThePingBeforeARequest) {
  Write("null.json", "null\r\n");
  // Unlike the file of this name in the first test, this one is valid JSON; its coverPage is a
  // text, not true or false.
  Write("broken.json", R"({"apiBaseUrl": "http://x", "coverPage": "yes"})");
  Write("relative.json", GlobalSettings("REST"));
  const std::string port = std::to_string(service_.Port());
  // No host, though libcurl would read one; a password that would be read as a host.
  Write("no-host.json", GlobalSettings("http:///127.0.0.1:" + port + "/REST"));
  // The slash ends the authority part of the address, which leaves "user" as the host and "pa" as
  // its port. The rest of the password lands in the path, from where a message could repeat it.
  Write("password.json", GlobalSettings("http://user:pa/secret@127.0.0.1:" + port + "/REST"));
  // The settings in this file are valid, so only the open writer can make its ping fail.
  const std::string inUse = Write("in-use.json", GlobalSettings());
  const std::vector<std::string> files = {"null.json",    "broken.json",   "relative.json",
                                          "no-host.json", "password.json", "in-use.json"};
  // A file that another process holds open for writing cannot be read.
  const FileHeldForWriting writer(directory_.Path() / inUse);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const RunResult result = Run({"info", "list", "--ping", "--global-settings", file});
    // No text is asked for, so the wording of these messages can change without breaking the test.
    ExpectFailureAnswer(result.stdoutBytes, Containing());
    EXPECT_EQ(result.stdoutBytes.find("secret"), std::string::npos) << result.stdoutBytes;
    ExpectEnded(result, 0);
  }
  EXPECT_EQ(service_.RequestCount(), 0u);
}

}  // namespace
}  // namespace TovraneConnector::Testing
