// How the connector finds and reads the files it is given: settings files and documents are
// looked up at their full path, made from the working directory with "." and ".." resolved as
// text, and files whose size the file system does not know are read to their end.
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/commands/CommandsFixture.h"

namespace TovraneConnector::Testing {
namespace {

using namespace std::string_literals;

// The file parts of a multipart body in order: each one's file name and content.
std::vector<std::pair<std::string, std::string>> FileParts(const std::string& body) {
  std::vector<std::pair<std::string, std::string>> parts;
  const std::string marker = "; filename=";
  for (size_t at = body.find(marker); at != std::string::npos; at = body.find(marker, at)) {
    at += marker.size();
    const std::string name = body.substr(at, body.find(';', at) - at);
    const size_t start = body.find("\r\n\r\n", at) + 4;
    const size_t end = body.find("\r\n--", start);
    parts.emplace_back(name, body.substr(start, end - start));
    at = end;
  }
  return parts;
}

#ifndef _WIN32
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
#endif

using FilePathsTest = CommandsTest;

TEST_F(FilePathsTest, FaxCreateFindsItsFilesAtTheirFullPathAndReadsFilesOfUnknownSize) {
  Write("global.json", GlobalSettings());
  Write("page.txt", "sample page\n");
  // Files whose size the file system does not know: Linux's /proc and /sys.
#ifdef _WIN32
  const std::string unknownSize;
#else
  const std::string cpus = "/sys/devices/system/cpu/possible";
  const std::string unknownSize =
      R"({"name": "cmdline", "path": "/proc/self/cmdline"},)"
      R"({"name": "cpus", "path": "/sys/devices/system/cpu/possible"},)";
#endif
  Write("job.json", R"({"documents": [)"
                    R"({"name": "a.txt", "path": "missing/../page.txt"},)"
                    R"({"name": "b.txt", "path": "page.txt/."},)" +
                        unknownSize +
                        R"({"name": "gone.txt", "path": "missing/../gone.txt"},)"
                        R"({"name": "dir.txt", "path": "page.txt/./"}],)"
                        R"( "destinations": [{"to": "1001"}], "sender": "s@example.com",)"
                        R"( "subject": "Files"})");
  service_.SetDefaultAnswer(
      StandInAnswer::Json(R"({"Status":true,"StatusCode":0,"Message":"Queued","Data":"j"})"));
  const std::vector<std::string> args = {"fax",
                                         "create",
                                         "--global-settings",
                                         "missing/../global.json",
                                         "--job-settings",
                                         "global.json/../job.json"};
  const RunResult result = Run(args);
  EXPECT_EQ(result.stdoutBytes,
            Lines({"[", "  {", R"(    "code": 0,)", R"(    "success": true,)",
                   R"(    "result": "j",)", R"(    "message": "0 - Queued")", "  }", "]"}));
  ExpectEnded(result, 0);

  ASSERT_EQ(service_.RequestCount(), 1u);
  // gone.txt names no file and dir.txt's full path ends in a separator: both are skipped.
  std::vector<std::pair<std::string, std::string>> expected = {
      {"a.txt", "sample page\n"},
      {"b.txt", "sample page\n"},
  };
#ifndef _WIN32
  // The connector's own arguments, each ended by a NUL, as /proc shows them to it.
  std::string cmdline = TOVRANE_EXE + "\0"s;
  for (const std::string& arg : args) cmdline += arg + "\0"s;
  expected.emplace_back("cmdline", cmdline);
  expected.emplace_back("cpus", Slurp(cpus));
#endif
  EXPECT_EQ(FileParts(service_.Requests()[0].body), expected);
}

TEST_F(FilePathsTest, ASettingsFileIsNamedInItsFailureAsItWasGiven) {
  Write("contact.json", "null");
  struct Case {
    std::string path;
    std::string stdoutBytes;
    int exitCode;
  };
  const Case cases[] = {
      // A file holding null ends the command silently.
      {"missing/../contact.json", "", 0},
      {"contact.json/.", "", 0},
      {"missing/../none.json", "Cannot Find Contact Settings File: missing/../none.json\r\n", 1},
      {"contact.json/./", "Cannot Find Contact Settings File: contact.json/./\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const RunResult result = Run({"contact", "list", "--contact-settings", c.path});
    EXPECT_EQ(result.stdoutBytes, c.stdoutBytes);
    EXPECT_EQ(result.stderrBytes, "");
    EXPECT_EQ(result.exitCode, c.exitCode);
  }
}

}  // namespace
}  // namespace TovraneConnector::Testing
