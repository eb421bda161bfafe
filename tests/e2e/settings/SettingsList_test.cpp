// settings list run as the host runs it: the exact bytes it prints, and what it leaves alone.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/support/ConnectorProcess.h"
#include "tests/support/TempDirectory.h"

namespace TovraneConnector::Testing {
namespace {

// The six rows in their printed order; every row's "values" is null.
struct Row {
  const char* id;
  const char* label;
  const char* type;
  const char* defaultValue;
  bool isOptional;
};

const Row kRows[] = {
    {"apiBaseUrl", "API Url", "text", "https://" TOVRANE_SERVICE_HOST "/REST", false},
    {"username", "Username", "text", "", false},
    {"password", "Password", "password", "", false},
    {"productId", "Product Id", "text", "", false},
    {"csid", "Caller Id", "text", "", true},
    {"coverPage", "Default Cover Page", "bool", "false", true},
};

// The whole answer, each line ending in CR LF.
std::string ExpectedAnswer() {
  const auto text = [](const char* name, const char* value) {
    return std::string("    \"") + name + "\": \"" + value + "\",\r\n";
  };
  std::string answer = "[\r\n";
  for (const Row& row : kRows) {
    answer += "  {\r\n";
    answer += text("id", row.id) + text("label", row.label) + text("type", row.type);
    answer += "    \"values\": null,\r\n";
    answer += text("defaultValue", row.defaultValue);
    answer += std::string("    \"isOptional\": ") + (row.isOptional ? "true" : "false") + "\r\n";
    answer += &row == &kRows[std::size(kRows) - 1] ? "  }\r\n" : "  },\r\n";
  }
  return answer + "]\r\n";
}

// The last row and the end of the array, written out.
const std::string kLastRowPrinted =
    "  {\r\n"
    "    \"id\": \"coverPage\",\r\n"
    "    \"label\": \"Default Cover Page\",\r\n"
    "    \"type\": \"bool\",\r\n"
    "    \"values\": null,\r\n"
    "    \"defaultValue\": \"false\",\r\n"
    "    \"isOptional\": true\r\n"
    "  }\r\n"
    "]\r\n";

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
    EXPECT_TRUE(result.stdoutBytes.ends_with(kLastRowPrinted)) << result.stdoutBytes;
    EXPECT_EQ(result.stderrBytes, "");
    EXPECT_EQ(result.exitCode, 0);
  }
}

}  // namespace
}  // namespace TovraneConnector::Testing
