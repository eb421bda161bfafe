// fax create with what only Windows does to files: a file that another process holds open for
// writing cannot be read, and paths may name their folders with backslashes.
#include <string>
#include <vector>

#include "tests/e2e/commands/CommandsFixture.h"
#include "tests/support/FileHeldForWriting.h"

namespace TovraneConnector::Testing {
namespace {

// A job that sends the document at `path` (as written in JSON) to one destination.
std::string Job(const std::string& path) {
  return R"({"documents": [{"name": "page.txt", "path": ")" + path +
         R"("}], "deliveryProtocol": "fax", "destinations": [{"to": "1001", "toName": "Someone",)"
         R"( "toCompanyName": null}], "sender": "sender@example.com", "subject": "Report"})";
}

// The answer to a job whose one destination the stand-in's default answer accepted.
const std::string kSent = Lines({
    "[",
    "  {",
    R"(    "code": 0,)",
    R"(    "success": true,)",
    R"(    "result": "standin",)",
    R"(    "message": "0 - OK")",
    "  }",
    "]",
});

class WindowsFilesTest : public CommandsTest {
 protected:
  void SetUp() override {
    Write("global.json", GlobalSettings());
    Write("page.txt", "sample page\n");
    Write("job.json", Job("page.txt"));
  }

  RunResult Create(const std::string& global, const std::string& job) const {
    return Run({"fax", "create", "--global-settings", global, "--job-settings", job});
  }

  // One request since `before`, that carried `content` as its document.
  void ExpectSentSince(size_t before, const std::string& content) const {
    ExpectOneRequestSince(before, "/REST/Fax_SendFax/json2");
    EXPECT_NE(service_.Requests().back().body.find("\r\n\r\n" + content + "\r\n"),
              std::string::npos);
  }
};

TEST_F(WindowsFilesTest, AFileHeldOpenForWritingStopsTheJobBeforeARequest) {
  // This test's process holds each file open in turn; the connector is another process.
  for (const std::string file : {"page.txt", "job.json", "global.json"}) {
    SCOPED_TRACE(file);
    const FileHeldForWriting writer(directory_.Path() / file);
    const RunResult result = Create("global.json", "job.json");
    ExpectFailureAnswer(result.stdoutBytes, Containing({file}));
    ExpectEnded(result, 0);
  }
  EXPECT_EQ(service_.RequestCount(), 0u);
  // Once nothing writes them any more the same job is sent.
  const RunResult result = Create("global.json", "job.json");
  EXPECT_EQ(result.stdoutBytes, kSent);
  ExpectSentSince(0, "sample page\n");
}

TEST_F(WindowsFilesTest, BackslashPathsNameDocumentsAndSettingsFiles) {
  Write("sub/doc.txt", "sub document\n");
  Write("sub/g.json", GlobalSettings());
  Write("sub/job.json", Job(R"(sub\\doc.txt)"));
  Write("a.txt", "a document\n");
  Write("dotted.json", Job(R"(nonexist\\..\\a.txt)"));
  Write("dot.json", Job(R"(.\\sub\\doc.txt)"));
  struct Case {
    std::string global;
    std::string job;
    std::string document;
  };
  const std::vector<Case> cases = {
      {R"(sub\g.json)", R"(sub\job.json)", "sub document\n"},
      {R"(.\global.json)", R"(.\dot.json)", "sub document\n"},
      // The system folds "..": the folder before it need not exist.
      {R"(nonexist\..\global.json)", R"(nonexist\..\dotted.json)", "a document\n"},
      {(directory_.Path() / "sub" / "g.json").string(), R"(sub/..\job.json)", "sample page\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.global + " " + c.job);
    const size_t before = service_.RequestCount();
    const RunResult result = Create(c.global, c.job);
    EXPECT_EQ(result.stdoutBytes, kSent);
    ExpectEnded(result, 0);
    ExpectSentSince(before, c.document);
  }
}

}  // namespace
}  // namespace TovraneConnector::Testing
