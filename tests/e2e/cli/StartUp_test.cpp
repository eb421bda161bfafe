// What a start of the connector loads: the screens, the parse of ASCII arguments and the
// offline commands load neither ICU nor libcurl, since every start pays for what it loads.
// The dynamic loader's own log tells what was loaded, dlopen included (under wine, its
// loader's trace of the DLLs it loads).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ConnectorProcess.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/Wine.h"

namespace TovraneConnector::Testing {
namespace {

// How the log marks a loaded file and the names of the two libraries in it.
#ifdef _WIN32
const std::string kLoaded = "Loaded L\"";
const std::string kIcu = "icu";
#else
const std::string kLoaded = "file=";
const std::string kIcu = "libicu";
#endif
const std::string kCurl = "libcurl";

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    if (!UnderWine()) GTEST_SKIP() << "Windows' own loader keeps no log of what it loads";
#endif
    // A valid settings file whose service refuses the connection: the offline paths must
    // not look at it, the connection test must load libcurl for it.
    files_.Write("global.json",
                 R"({"apiBaseUrl": "http://127.0.0.1:1/REST", "username": "u", "password": "p",)"
                 R"( "productId": "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"})");
  }

  // Everything the dynamic loader logged about the files it loaded during one run in the
  // fixture's directory.
  std::string LoaderLog(const std::vector<std::string>& args) const {
    RunOptions options;
    options.workingDirectory = files_.Path();
    // No proxy: the connection test must fail at once on the refused port.
    options.withoutProxy = true;
#ifdef _WIN32
    // wine writes its loader's trace to the process's standard error.
    options.environment = {{ "WINEDEBUG", "+loaddll" }};
    return RunConnector(args, options).stderrBytes;
#else
    TempDirectory logs;
    options.environment = {{"LD_DEBUG", "files"},
                           {"LD_DEBUG_OUTPUT", (logs.Path() / "ld").string()}};
    RunConnector(args, options);
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(logs.Path())) {
      std::ifstream file(entry.path());
      std::ostringstream text;
      text << file.rdbuf();
      log += text.str();
    }
    return log;
#endif
  }

  TempDirectory files_;
};

TEST_F(StartUpTest, ScreensAndOfflineCommandsLoadNeitherIcuNorCurl) {
  const std::vector<std::vector<std::string>> runs = {
      {},
      {"help"},
      {"version"},
      {"Fax"},
      {"fax", "create", "--help"},
      {"info", "list", "--x"},
      {"settings", "list", "--locale", "fr", "--global-settings", "global.json"},
      {"info", "list", "--connector-only", "--ping", "--global-settings", "global.json"},
      {"info", "list", "--global-settings", "global.json"},
  };
  for (const auto& args : runs) {
    SCOPED_TRACE(testing::PrintToString(args));
    const std::string log = LoaderLog(args);
    ASSERT_NE(log.find(kLoaded), std::string::npos) << "the loader wrote no log";
    EXPECT_EQ(log.find(kIcu), std::string::npos) << log;
    EXPECT_EQ(log.find(kCurl), std::string::npos) << log;
  }
}

// These also show that the log above would name either library had it been loaded.
TEST_F(StartUpTest, LibrariesAreLoadedWhereTheyAreNeeded) {
  // The walker's prefix test follows the culture beyond printable ASCII.
  EXPECT_NE(LoaderLog({"\xC3\xA4"}).find(kIcu), std::string::npos);
  EXPECT_NE(LoaderLog({"info", "list", "--ping", "--global-settings", "global.json"}).find(kCurl),
            std::string::npos);
}

}  // namespace
}  // namespace TovraneConnector::Testing
