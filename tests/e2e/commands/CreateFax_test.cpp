// fax create as the host runs it: the per-destination results, the one failure result that
// replaces them, and what reaches the service.
#include <string>
#include <vector>

#include "tests/e2e/commands/CommandsFixture.h"

namespace TovraneConnector::Testing {
namespace {

// A job with one sample document and the given destinations (null: no destination list).
std::string Job(const std::vector<std::string>& numbers, bool withDocuments = true) {
  std::string destinations = "[";
  for (const std::string& number : numbers) {
    // The text starts as "[", so a length above 1 means an entry is already there and a comma must
    // come first. With no numbers the loop adds nothing and the list becomes "[]".
    if (destinations.size() > 1) destinations += ",";
    // The number goes into the JSON as it stands, so a caller must not pass one that needs
    // escaping, such as one holding a quote.
    destinations += R"({"to": ")" + number + R"(", "toName": "Someone", "toCompanyName": null})";
  }
  destinations += "]";
  // The explicit std::string makes the first + a string concatenation; a literal and the pointer
  // chosen by the conditional could not be added.
  return std::string(R"({"documents": )") +
         (withDocuments ? R"([{"name": "page.txt", "path": "page.txt"}])" : "null") +
         R"(, "deliveryProtocol": "fax", "destinations": )" + destinations +
         R"(, "sender": "sender@example.com", "subject": "Quarterly report"})";
}

// The service's answer for a queued fax. `data` is inserted unescaped and comes back as the
// "result" of its destination, while StatusCode and Message are printed joined, as "0 - Queued".
std::string Accepted(const std::string& data) {
  return R"({"Status":true,"StatusCode":0,"Message":"Queued","Data":")" + data + R"("})";
}

// A refusal sent as an ordinary JSON answer. Its code, message and extra text are expected as "7 -
// Line busy, try later".
const char kRefused[] =
    R"({"Status":false,"StatusCode":7,"Message":"Line busy","Data":null,"Extra":"try later"})";

// The number each recorded fax request was sent to, in order.
std::vector<std::string> NumbersSent(const std::vector<RecordedRequest>& requests) {
  // The blank line that ends the part's headers belongs to the marker, so the value starts right
  // behind it.
  const std::string marker = "name=Numbers1\r\n\r\n";
  std::vector<std::string> numbers;
  for (const RecordedRequest& request : requests) {
    EXPECT_EQ(request.target, "/REST/Fax_SendFax/json2");
    const size_t start = request.body.find(marker);
    if (start == std::string::npos) {
      // A request without the field still gets an entry, so the list keeps one entry per request
      // and the comparison shows which one lacked its number.
      numbers.push_back("?");
      continue;
    }
    const size_t from = start + marker.size();
    // The value ends at the next CR LF, the one before the following boundary: "1001\r\n--..."
    // gives "1001".
    numbers.push_back(request.body.substr(from, request.body.find("\r\n", from) - from));
  }
  return numbers;
}

class CreateFaxTest : public CommandsTest {
 protected:
  void SetUp() override {
    Write("global.json", GlobalSettings());
    Write("page.txt", "sample page\n");
  }

  // `job` is the path of a job file, looked up in the fixture's directory, not the JSON text that
  // Job() returns.
  RunResult Create(const std::string& job) const {
    return Run({"fax", "create", "--global-settings", "global.json", "--job-settings", job});
  }
};

TEST_F(CreateFaxTest, EveryDestinationSucceeded) {
  Write("job.json", Job({"+1 (555) 010-0101", "555-0102"}));
  // The answers are used in the order of the requests, so job-1 belongs to the first number and
  // job-2 to the second.
  service_.Script({StandInAnswer::Json(Accepted("job-1")), StandInAnswer::Json(Accepted("job-2"))});
  const RunResult result = Create("job.json");
  EXPECT_EQ(result.stdoutBytes, Lines({
                                    "[",
                                    "  {",
                                    R"(    "code": 0,)",
                                    R"(    "success": true,)",
                                    R"(    "result": "job-1",)",
                                    R"(    "message": "0 - Queued")",
                                    "  },",
                                    "  {",
                                    R"(    "code": 0,)",
                                    R"(    "success": true,)",
                                    R"(    "result": "job-2",)",
                                    R"(    "message": "0 - Queued")",
                                    "  }",
                                    "]",
                                }));
  ExpectEnded(result, 0);
  const std::vector<RecordedRequest> requests = service_.Requests();
  EXPECT_EQ(NumbersSent(requests), (std::vector<std::string>{"+1 (555) 010-0101", "555-0102"}));
  for (const RecordedRequest& request : requests) {
    // The document named by a path relative to the working directory is attached.
    EXPECT_NE(request.body.find("filename=page.txt"), std::string::npos);
    // The file's own line feed is followed by the CR LF that precedes the boundary, which shows
    // that the content arrives complete and without line-end conversion.
    EXPECT_NE(request.body.find("\r\n\r\nsample page\n\r\n"), std::string::npos);
  }
}

TEST_F(CreateFaxTest, ServiceFailuresReplaceTheWholeAnswer) {
  Write("one.json", Job({"1001"}));
  Write("three.json", Job({"1001", "1002", "1003"}));
  // `sent` holds one number per recorded request, so a repeated POST lists its number twice and a
  // destination that was never tried is absent.
  struct Case {
    const char* name;
    std::string job;
    std::vector<StandInAnswer> answers;
    ExpectedMessage failure;
    std::vector<std::string> sent;
  };
  const auto json = [](const std::string& body) { return StandInAnswer::Json(body); };
  // A refusal lets the remaining destinations go out and the first one supplies the message,
  // whereas a server error, an unreadable answer or a broken connection ends the job at once: with
  // three destinations, "<html>" as the first answer leaves only 1001 sent. The declared length
  // 2147483648 is one byte over the limit.
  const std::vector<Case> cases = {
      {"second refused: every destination is still sent",
       "three.json",
       {json(Accepted("a")), json(kRefused), json(Accepted("c"))},
       Whole("7 - Line busy, try later"),
       {"1001", "1002", "1003"}},
      {"first refused wins over the third",
       "three.json",
       {json(kRefused), json(Accepted("b")),
        json(R"({"Status":false,"StatusCode":9,"Message":"Other"})")},
       Whole("7 - Line busy, try later"),
       {"1001", "1002", "1003"}},
      {"second gets a server error: the third is not sent",
       "three.json",
       {json(Accepted("a")), StandInAnswer::ServerError(Accepted("never read")),
        json(Accepted("c"))},
       Containing({"500", "Internal Server Error"}),
       {"1001", "1002"}},
      {"answer not JSON", "three.json", {json("<html>")}, Containing(), {"1001"}},
      {"answer null", "one.json", {json("null")}, Containing(), {"1001"}},
      {"refused, NUL characters in the texts",
       "one.json",
       {json(R"({"Status":false,"StatusCode":12,"Message":"a\u0000b","Extra":"c\u0000d"})")},
       Whole(R"(12 - a\u0000b, c\u0000d)"),
       {"1001"}},
      // The fax is not sent a third time on a connection of its own.
      {"closed after the repeated POST",
       "three.json",
       {RepeatAt(307, "/REST/Fax_SendFax/json2"), ClosedWithoutAnswer()},
       Containing({"closed without an answer"}),
       {"1001", "1001"}},
      // A redirect whose head never ended is not followed: the fax goes out once.
      {"the head of a redirect cut short",
       "three.json",
       {StandInAnswer::Raw(
           "HTTP/1.1 307 Temporary Redirect\r\nLocation: /REST/Fax_SendFax/json2\r\n")},
       Containing({"closed before the head of the answer had ended"}),
       {"1001"}},
      {"a status-like line inside the head",
       "one.json",
       {StandInAnswer::Raw(
           "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nHTTP/1.1 x: y\r\nContent-Length: " +
           std::to_string(Accepted("a").size()) + "\r\n\r\n" + Accepted("a"))},
       Containing({"two Content-Length values that differ"}),
       {"1001"}},
      {"a declared body over the limit",
       "one.json",
       {StandInAnswer::Raw("HTTP/1.1 200 OK\r\nContent-Length: 2147483648\r\n\r\n")},
       Containing({"has a body over 2147483647 bytes"}),
       {"1001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandIn service;
    Write("global.json", GlobalSettings(service.Url("/REST")));
    service.Script(c.answers);
    const RunResult result = Create(c.job);
    ExpectFailureAnswer(result.stdoutBytes, c.failure);
    // A failed job still exits with 0; only the printed answer tells the failure.
    ExpectEnded(result, 0);
    EXPECT_EQ(NumbersSent(service.Requests()), c.sent);
  }
}

// Failures of the settings files and of the job's own content: one failure result, nothing
// sent, exit code 0.
TEST_F(CreateFaxTest, FilesThatStopTheJobBeforeARequest) {
  Write("job.json", Job({"1001"}));
  Write("null.json", "null");
  // Valid JSON of the wrong shape, an object where the list belongs; the cases use it both as
  // global and as job settings.
  Write("broken.json", R"({"destinations": {}})");
  Write("no-destinations.json", R"({"documents": [], "sender": "s", "subject": "t"})");
  Write("no-documents.json", Job({"1001"}, /*withDocuments=*/false));
  struct Case {
    std::vector<std::string> args;
    ExpectedMessage failure;
  };
  const std::string g = "--global-settings";
  const std::string j = "--job-settings";
  const std::vector<Case> cases = {
      {{j, "job.json"}, Whole("Cannot Find Settings File: ")},
      {{j, "missing-job.json"}, Whole("Cannot Find Settings File: ")},
      {{g, "missing.json", j, "missing-job.json"},
       Whole("Cannot Find Settings File: missing.json")},
      {{g, R"(C:\fax\global.json)", j, "job.json"},
       Whole(R"(Cannot Find Settings File: C:\\fax\\global.json)")},
      {{g, "global.json", j, ""}, Whole("job-settings option required")},
      {{g, "global.json", j, "missing-job.json"},
       Whole("Cannot Find Job Settings File: missing-job.json")},
      {{g, "global.json", j, R"(D:\jobs\"q".json)"},
       Whole(R"(Cannot Find Job Settings File: D:\\jobs\\\u0022q\u0022.json)")},
      {{g, "broken.json", j, "job.json"}, Containing()},
      {{g, "global.json", j, "broken.json"}, Containing()},
      {{g, "global.json", j, "null.json"}, Containing()},
      {{g, "global.json", j, "no-destinations.json"}, Containing()},
      {{g, "global.json", j, "no-documents.json"}, Containing()},
      {{g, "null.json", j, "job.json"}, Containing()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // Create() always passes both options, so the arguments are put together here to let a case
    // leave one out.
    std::vector<std::string> args = {"fax", "create"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult result = Run(args);
    ExpectFailureAnswer(result.stdoutBytes, c.failure);
    ExpectEnded(result, 0);
  }
  EXPECT_EQ(service_.RequestCount(), 0u);
}

TEST_F(CreateFaxTest, EmptyDestinationListSendsNothing) {
  Write("empty.json", Job({}));
  Write("null.json", "null");
  // Global settings holding null fail a job with one destination in the test above, yet here they
  // do no harm, because there is nothing to send.
  for (const std::string global : {"global.json", "null.json"}) {
    SCOPED_TRACE(global);
    const RunResult result =
        Run({"fax", "create", "--job-settings", "empty.json", "--global-settings", global});
    // The empty list prints on a single line, unlike the indented form used when there are
    // results.
    EXPECT_EQ(result.stdoutBytes, Lines({"[]"}));
    ExpectEnded(result, 0);
  }
  EXPECT_EQ(service_.RequestCount(), 0u);
}

}  // namespace
}  // namespace TovraneConnector::Testing
