// What a start of the connector loads: the screens, the parse of ASCII arguments and the
// offline commands load neither ICU nor libcurl, since every start pays for what it loads.
// The system tells what a run loaded, libraries opened at run time included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LoadedLibraries.h"
#include "tests/support/TempDirectory.h"

namespace TovraneConnector::Testing {
namespace {

// ICU's file names on Linux and on Windows (icuuc<version>.dll beside the program, or the system's
// icu.dll).
bool LoadsIcu(const std::vector<std::string>& files) {
  return NamesLibrary(files, "libicu") || NamesLibrary(files, "icu");
}

bool LoadsCurl(const std::vector<std::string>& files) { return NamesLibrary(files, "libcurl"); }

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A valid settings file whose service refuses the connection: the offline paths must
    // not look at it, the connection test must load libcurl for it.
    files_.Write("global.json",
                 R"({"apiBaseUrl": "http://127.0.0.1:1/REST", "username": "u", "password": "p",)"
                 R"( "productId": "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"})");
  }

  // The libraries that one run in the fixture's directory loaded.
  std::vector<std::string> Loaded(const std::vector<std::string>& args) const {
    RunOptions options;
    options.workingDirectory = files_.Path();
    // No proxy: the connection test must fail at once on the refused port.
    options.withoutProxy = true;
    return LibrariesLoadedBy(args, options);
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
    const std::vector<std::string> loaded = Loaded(args);
    ASSERT_FALSE(loaded.empty()) << "the system named no library at all";
    EXPECT_FALSE(LoadsIcu(loaded)) << testing::PrintToString(loaded);
    EXPECT_FALSE(LoadsCurl(loaded)) << testing::PrintToString(loaded);
  }
}

// These also show that the list above would name either library had it been loaded.
TEST_F(StartUpTest, LibrariesAreLoadedWhereTheyAreNeeded) {
  // The walker's prefix test follows the culture beyond printable ASCII.
  EXPECT_TRUE(LoadsIcu(Loaded({"\xC3\xA4"})));
  EXPECT_TRUE(LoadsCurl(Loaded({"info", "list", "--ping", "--global-settings", "global.json"})));
}

}  // namespace
}  // namespace TovraneConnector::Testing
