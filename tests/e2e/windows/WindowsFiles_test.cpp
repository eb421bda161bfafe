// fax create with what only Windows does to files: a file that another process holds open for
// writing cannot be read, paths may name their folders with backslashes, device names are no
// files, and a file that reports no size is read to its end.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "tests/e2e/commands/CommandsFixture.h"
#include "tests/support/FileHeldForWriting.h"

namespace TovraneConnector::Testing {
namespace {

// A job that sends the documents at `paths` (each as written in JSON) to one destination.
std::string Job(const std::vector<std::string>& paths) {
  std::string documents;
  for (const std::string& path : paths) {
    if (!documents.empty()) documents.append(", ");
    documents.append(R"({"name": "page.txt", "path": ")").append(path).append(R"("})");
  }
  return R"({"documents": [)" + documents +
         R"(], "deliveryProtocol": "fax", "destinations": [{"to": "1001", "toName": "Someone",)"
         R"( "toCompanyName": null}], "sender": "sender@example.com", "subject": "Report"})";
}

// Paths that name a device in every folder.
const std::vector<std::string> kDevicePaths = {
    "CON", "con.txt", "CON.",     R"(sub\CON)", "nul",    "NUL.json", "aux.txt",
    "PRN", "COM1",    "lpt1.doc", R"(\\.\CON)", "CONIN$", "CONOUT$",
};

// `path` as a JSON text holds it, and as the connector's answers print it: these paths need
// only their backslashes escaped.
std::string InJson(const std::string& path) {
  std::string json;
  for (const char c : path) {
    if (c == '\\') json.push_back('\\');
    json.push_back(c);
  }
  return json;
}

// How many parts of the multipart `body` have a name that starts with `prefix`.
size_t PartsNamed(const std::string& prefix, const std::string& body) {
  size_t count = 0;
  for (size_t at = body.find("name=" + prefix); at != std::string::npos;
       at = body.find("name=" + prefix, at + 1)) {
    ++count;
  }
  return count;
}

// Every byte of the file at `path`, as the C runtime reads it.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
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
    Write("job.json", Job({"page.txt"}));
  }

  RunResult Create(const std::string& global, const std::string& job) const {
    return Run({"fax", "create", "--global-settings", global, "--job-settings", job});
  }

  // The body of the one request since `before`; nothing, after a test failure, when there
  // was not exactly one.
  std::optional<std::string> SentSince(size_t before) const {
    ExpectOneRequestSince(before, "/REST/Fax_SendFax/json2");
    const std::vector<RecordedRequest> requests = service_.Requests();
    if (requests.size() != before + 1) return std::nullopt;
    return requests.back().body;
  }

  // One request since `before`, that carried `content` as its document.
  void ExpectSentSince(size_t before, const std::string& content) const {
    if (const std::optional<std::string> body = SentSince(before)) {
      EXPECT_NE(body->find("\r\n\r\n" + content + "\r\n"), std::string::npos);
    }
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
  Write("sub/job.json", Job({R"(sub\\doc.txt)"}));
  Write("a.txt", "a document\n");
  Write("dotted.json", Job({R"(nonexist\\..\\a.txt)"}));
  Write("dot.json", Job({R"(.\\sub\\doc.txt)"}));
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

// A document that names a device is skipped as missing: the device is never opened, so the
// job neither waits on the console nor fails, and the documents around it are sent.
TEST_F(WindowsFilesTest, DocumentsNamingADeviceAreSkipped) {
  Write("sub/other.txt", "other page\n");
  for (const std::string& device : kDevicePaths) {
    SCOPED_TRACE(device);
    Write("devices.json", Job({"page.txt", InJson(device), InJson(R"(sub\other.txt)")}));
    const size_t before = service_.RequestCount();
    const RunResult result = Create("global.json", "devices.json");
    EXPECT_EQ(result.stdoutBytes, kSent);
    ExpectEnded(result, 0);
    const std::optional<std::string> body = SentSince(before);
    if (!body) continue;
    EXPECT_EQ(PartsNamed("Files", *body), 2u);
    // Files0 holds the first document, Files1 the last.
    const size_t parts[] = {body->find("name=Files0;"), body->find("\r\n\r\nsample page\n\r\n"),
                            body->find("name=Files1;"), body->find("\r\n\r\nother page\n\r\n")};
    EXPECT_NE(parts[3], std::string::npos);
    EXPECT_TRUE(std::is_sorted(std::begin(parts), std::end(parts))) << *body;
  }
}

// Below a "\\?\" or "\\.\" prefix a drive path names files by their own names: a file named
// like a device is read, and so are documents and settings files given in these forms.
TEST_F(WindowsFilesTest, PrefixedDrivePathsNameFilesWhateverTheirName) {
  const std::string folder = directory_.Path().string();
  ASSERT_EQ(folder.substr(1, 2), ":\\") << folder;
  // Files of such names are made, and removed, through a prefixed path alone: the removal of
  // the test's directory would name them in the plain form, which opens the devices (and under
  // wine never ends).
  struct PrefixedFiles {
    std::vector<std::filesystem::path> paths;
    ~PrefixedFiles() {
      for (const std::filesystem::path& path : paths) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
      }
    }
  } made;
  for (const std::string name : {"COM1", "nul.tar.gz"}) {
    made.paths.emplace_back("\\\\?\\" + folder + "\\" + name);
    std::ofstream(made.paths.back(), std::ios::binary) << name << " page\n";
  }
  struct Case {
    std::string document;
    std::string content;
  };
  const std::vector<Case> cases = {
      {"\\\\.\\" + folder + "\\page.txt", "sample page\n"},
      {"\\\\?\\" + folder + "\\page.txt", "sample page\n"},
      {"\\\\?\\" + folder + "\\COM1", "COM1 page\n"},
      {"\\\\.\\" + folder + "\\nul.tar.gz", "nul.tar.gz page\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    Write("prefixed.json", Job({InJson(c.document)}));
    const size_t before = service_.RequestCount();
    const RunResult result =
        Create("\\\\.\\" + folder + "\\global.json", "\\\\?\\" + folder + "\\prefixed.json");
    EXPECT_EQ(result.stdoutBytes, kSent);
    ExpectEnded(result, 0);
    ExpectSentSince(before, c.content);
  }
}

// A settings path that names a device fails as a missing file, as on Linux, before any read.
TEST_F(WindowsFilesTest, SettingsPathsNamingADeviceAreMissing) {
  for (const std::string& device : kDevicePaths) {
    SCOPED_TRACE(device);
    const std::string json = InJson(device);
    const RunResult global = Create(device, "job.json");
    ExpectFailureAnswer(global.stdoutBytes, Whole("Cannot Find Settings File: " + json));
    ExpectEnded(global, 0);
    const RunResult job = Create("global.json", device);
    ExpectFailureAnswer(job.stdoutBytes, Whole("Cannot Find Job Settings File: " + json));
    ExpectEnded(job, 0);
    const RunResult contacts = Run({"contact", "list", "--contact-settings", device});
    EXPECT_EQ(contacts.stdoutBytes, "Cannot Find Contact Settings File: " + device + "\r\n");
    ExpectEnded(contacts, 1);
  }
  EXPECT_EQ(service_.RequestCount(), 0u);
}

// wine shows Linux's /proc files at Z:\proc with the size 0 that Linux reports for them.
TEST_F(WindowsFilesTest, AFileThatReportsNoSizeIsSentWhole) {
  const std::string expected = Slurp("/proc/version");
  ASSERT_TRUE(expected.starts_with("Linux version ")) << expected;
  for (const std::string path : {"/proc/version", R"(Z:\proc\version)"}) {
    SCOPED_TRACE(path);
    Write("proc.json", Job({InJson(path)}));
    const size_t before = service_.RequestCount();
    const RunResult result = Create("global.json", "proc.json");
    EXPECT_EQ(result.stdoutBytes, kSent);
    ExpectEnded(result, 0);
    ExpectSentSince(before, expected);
  }
}

}  // namespace
}  // namespace TovraneConnector::Testing
