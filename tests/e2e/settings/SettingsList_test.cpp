// settings list run as the host runs it: the exact bytes it prints, and what it leaves alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ConnectorProcess.h"
#include "tests/support/TempDirectory.h"

namespace TovraneConnector::Testing {
namespace {

// The whole answer, each line ending in CR LF.
std::string ExpectedAnswer() {
  const std::string lines[] = {
      R"([)",
      R"(  {)",
      R"(    "id": "apiBaseUrl",)",
      R"(    "label": "API Url",)",
      R"(    "type": "text",)",
      R"(    "values": null,)",
      R"(    "defaultValue": "https://)" TOVRANE_SERVICE_HOST R"(/REST",)",
      R"(    "isOptional": false)",
      R"(  },)",
      R"(  {)",
      R"(    "id": "username",)",
      R"(    "label": "Username",)",
      R"(    "type": "text",)",
      R"(    "values": null,)",
      R"(    "defaultValue": "",)",
      R"(    "isOptional": false)",
      R"(  },)",
      R"(  {)",
      R"(    "id": "password",)",
      R"(    "label": "Password",)",
      R"(    "type": "password",)",
      R"(    "values": null,)",
      R"(    "defaultValue": "",)",
      R"(    "isOptional": false)",
      R"(  },)",
      R"(  {)",
      R"(    "id": "productId",)",
      R"(    "label": "Product Id",)",
      R"(    "type": "text",)",
      R"(    "values": null,)",
      R"(    "defaultValue": "",)",
      R"(    "isOptional": false)",
      R"(  },)",
      R"(  {)",
      R"(    "id": "csid",)",
      R"(    "label": "Caller Id",)",
      R"(    "type": "text",)",
      R"(    "values": null,)",
      R"(    "defaultValue": "",)",
      R"(    "isOptional": true)",
      R"(  },)",
      R"(  {)",
      R"(    "id": "coverPage",)",
      R"(    "label": "Default Cover Page",)",
      R"(    "type": "bool",)",
      R"(    "values": null,)",
      R"(    "defaultValue": "false",)",
      R"(    "isOptional": true)",
      R"(  })",
      R"(])",
  };
  std::string answer;
  for (const std::string& line : lines) answer += line + "\r\n";
  return answer;
}

TEST(SettingsListTest, PrintsTheSixRowsWhateverTheOptions) {
  TempDirectory directory;
  // Neither a missing nor a broken global settings file is looked at.
  const std::string missing = (directory.Path() / "missing.json").string();
  const std::string broken = directory.Write("broken.json", "not json").string();
  const std::vector<std::vector<std::string>> commandLines = {
      {"settings", "list"},
      {"settings", "list", "--locale", "fr"},
      {"settings", "list", "--locale", "tr-TR", "--global-settings", missing},
      {"settings", "list", "--global-settings", broken},
      {"settings", "list"},  // a second run: the same bytes again
  };
  for (const auto& args : commandLines) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const RunResult result = RunConnector(args);
    EXPECT_EQ(result.stdoutBytes, ExpectedAnswer());
    EXPECT_EQ(result.stderrBytes, "");
    EXPECT_EQ(result.exitCode, 0);
  }
}

TEST(SettingsListTest, LoadsNeitherIcuNorCurl) {
  // The dynamic loader lists every library it loads, dlopen included, on standard error.
  RunOptions options;
  options.environment = {{"LD_DEBUG", "libs"}};
  const RunResult result = RunConnector({"settings", "list", "--locale", "fr"}, options);
  EXPECT_EQ(result.stdoutBytes, ExpectedAnswer());
  EXPECT_EQ(result.exitCode, 0);
  ASSERT_NE(result.stderrBytes.find("libc.so"), std::string::npos)
      << "the loader's report is missing, so it shows nothing:\n"
      << result.stderrBytes;
  EXPECT_EQ(result.stderrBytes.find("libicu"), std::string::npos) << result.stderrBytes;
  EXPECT_EQ(result.stderrBytes.find("libcurl"), std::string::npos) << result.stderrBytes;
}

}  // namespace
}  // namespace TovraneConnector::Testing
