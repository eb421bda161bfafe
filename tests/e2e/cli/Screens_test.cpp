// The parser's screens as the built connector shows them: on standard error only, nothing on
// standard output, exit code 1.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "tests/support/ConnectorProcess.h"

namespace TovraneConnector::Testing {
namespace {

// The title carries the current year, so the expected text is computed at run time. tm_year counts
// from 1900, so 2024 is stored as 124. The two platform calls take their arguments in opposite
// order.
int LocalYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local.tm_year + 1900;
}

const std::string kHeading = "TovraneConnector 1.0.0\n";

std::string Title() {
  return kHeading + "Copyright (C) " + std::to_string(LocalYear()) + " TovraneConnector\n\n";
}

std::string Errors(const std::string& line) { return "ERROR(S):\n  " + line + "\n\n"; }

// Descriptions start four blanks after the longest name in the list, here "settings". A longer
// entry would therefore shift every line of its block, which is why the help and version lines are
// spelled out per list and not shared.
const std::string kTopIndex =
    "  fax         List, show, send, update, and delete faxes\n\n"
    "  settings    Get fax provider settings\n\n"
    "  info        Get connector info\n\n"
    "  contact     List contacts\n\n"
    "  help        Display more information on a specific command.\n\n"
    "  version     Display version information.\n\n";

const std::string kFaxIndex =
    "  create     Create fax jobs\n\n"
    "  help       Display more information on a specific command.\n\n"
    "  version    Display version information.\n\n";

const std::string kContactIndex =
    "  list       List contacts\n\n"
    "  help       Display more information on a specific command.\n\n"
    "  version    Display version information.\n\n";

// This is also the whole list shown for "help fax" and "help contact", which give a group's
// options where "fax --help" gives its verbs.
const std::string kGroupOptions =
    "  --global-settings    Path to the Global Settings JSON File\n\n"
    "  --help               Display this help screen.\n\n"
    "  --version            Display version information.\n\n";

// Built from kGroupOptions while the program initialises. Constants in one file are initialised in
// the order they are defined, so kGroupOptions has to stay above this one and the two below that
// use it.
const std::string kCreateOptions =
    "  --job-settings       Required. Path to the Job Settings JSON File\n\n" + kGroupOptions;

const std::string kInfoListOptions =
    "  --connector-only     Connector only info\n\n"
    "  --ping               Test API Connection\n\n" +
    kGroupOptions;

const std::string kSettingsListOptions =
    "  --locale             Only english is supported at this time\n\n" + kGroupOptions;

// Padded to the width of "--version", so it cannot be cut out of kGroupOptions, where
// "--global-settings" sets a wider column.
const std::string kHelpAndVersion =
    "  --help       Display this help screen.\n\n"
    "  --version    Display version information.\n\n";

// The word is echoed as typed, so an empty argument gives "Verb '' is not recognized." No list of
// verbs follows, only the two general options.
std::string UnknownVerb(const std::string& verb) {
  return Title() + Errors("Verb '" + verb + "' is not recognized.") + kHelpAndVersion;
}

TEST(ScreensTest, ShowsTheScreenOfEachRequestAndError) {
  struct Case {
    // The arguments after the program's name; an empty list is a run without arguments.
    std::vector<std::string> args;
    std::string screen;
  };
  // Verbs are matched by exact case and must come first: in "fax --job-settings j.json create" the
  // option stands where a verb is expected and is reported as an unknown verb.
  const Case cases[] = {
      {{}, Title() + Errors("No verb selected.") + kTopIndex},
      {{"help"}, Title() + kTopIndex},
      {{"--help"}, Title() + kTopIndex},
      {{"version"}, kHeading},
      {{"--version"}, kHeading},
      {{"fax", "create", "--version"}, kHeading},
      {{"fax"}, Title() + Errors("No verb selected.") + kFaxIndex},
      {{"fax", "--help"}, Title() + kFaxIndex},
      {{"fax", "help"}, Title() + kFaxIndex},
      {{"contact", "--help"}, Title() + kContactIndex},
      {{"help", "fax"}, Title() + kGroupOptions},
      {{"help", "contact"}, Title() + kGroupOptions},
      {{"fax", "create", "--help"}, Title() + kCreateOptions},
      {{"fax", "help", "create"}, Title() + kCreateOptions},
      {{"info", "list", "--help"}, Title() + kInfoListOptions},
      {{"info", "list", "-x"}, Title() + Errors("Option 'x' is unknown.") + kInfoListOptions},
      {{"info", "list", "--ping", "--ping"},
       Title() + Errors("Option 'ping' is defined multiple times.") + kInfoListOptions},
      {{"fax", "create"},
       Title() + Errors("Required option 'job-settings' is missing.") + kCreateOptions},
      {{"settings", "list", "--locale"},
       Title() + Errors("Option 'locale' has no value.") + kSettingsListOptions},
      {{"Fax"}, UnknownVerb("Fax")},
      {{"FAX", "create"}, UnknownVerb("FAX")},
      {{"fax", "Create"}, UnknownVerb("Create")},
      {{"list"}, UnknownVerb("list")},
      {{""}, UnknownVerb("")},
      {{"-"}, UnknownVerb("-")},
      {{"f\xC3\xA4x"}, UnknownVerb("f\xC3\xA4x")},
      {{"--global-settings", "g.json", "fax", "create"}, UnknownVerb("--global-settings")},
      {{"fax", "--job-settings", "j.json", "create"}, UnknownVerb("--job-settings")},
  };
  for (const Case& c : cases) {
    // The printed form keeps apart the run without arguments and the run with one empty argument.
    SCOPED_TRACE(testing::PrintToString(c.args));
    const RunResult result = RunConnector(c.args);
    // The screen is compared whole, so blank lines and padding count as well.
    EXPECT_EQ(result.stderrBytes, c.screen);
    EXPECT_EQ(result.stdoutBytes, "");
    // Requested help and version screens end with 1 too, just like the errors.
    EXPECT_EQ(result.exitCode, 1);
  }
}

}  // namespace
}  // namespace TovraneConnector::Testing
