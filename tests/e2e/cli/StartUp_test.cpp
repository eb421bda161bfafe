// The screens and the parse of ASCII arguments load neither ICU nor libcurl: every start of
// the connector pays for what it loads. The dynamic loader's own log tells what was loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ConnectorProcess.h"
#include "tests/support/TempDirectory.h"

namespace TovraneConnector::Testing {
namespace {

// Everything the dynamic loader logged about the files it loaded during one run.
std::string LoaderLog(const std::vector<std::string>& args) {
  TempDirectory directory;
  RunOptions options;
  options.environment = {{"LD_DEBUG", "files"},
                         {"LD_DEBUG_OUTPUT", (directory.Path() / "ld").string()}};
  RunConnector(args, options);
  std::string log;
  for (const auto& entry : std::filesystem::directory_iterator(directory.Path())) {
    std::ifstream file(entry.path());
    std::ostringstream text;
    text << file.rdbuf();
    log += text.str();
  }
  return log;
}

TEST(StartUpTest, ScreensLoadNeitherIcuNorCurl) {
  const std::vector<std::vector<std::string>> runs = {
      {}, {"help"}, {"version"}, {"Fax"}, {"fax", "create", "--help"}, {"info", "list", "--x"},
  };
  for (const auto& args : runs) {
    SCOPED_TRACE(testing::PrintToString(args));
    const std::string log = LoaderLog(args);
    ASSERT_NE(log.find("file="), std::string::npos) << "the loader wrote no log";
    EXPECT_EQ(log.find("libicu"), std::string::npos);
    EXPECT_EQ(log.find("libcurl"), std::string::npos);
  }
}

TEST(StartUpTest, ANonAsciiFirstArgumentIsTestedThroughIcu) {
  // The walker's prefix test follows the culture beyond printable ASCII; this also shows
  // that the log above would name ICU had it been loaded.
  EXPECT_NE(LoaderLog({"\xC3\xA4"}).find("libicu"), std::string::npos);
}

}  // namespace
}  // namespace TovraneConnector::Testing
