// The walker and the parser over the connector's command tree: which class a command line
// produces, with which option values, or which errors.
#include "commands/ParserVerbExtensions.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "commands/Commands.h"
#include "platform/core/Failure.h"
#include "tests/support/ExpectFailure.h"

namespace TovraneConnector {
namespace {

using Platform::Cli::Error;
using Platform::Cli::ErrorKind;

// Runs ParseVerbs on literal argument lists and checks the outcome: the class made, its option
// values, the error list or the help screen. The fixture holds one parser whose screen output is
// collected in a string, so a test can also check what was printed or that nothing was. Successful
// parses are flattened by Read and compared as text through Show, while failed ones are compared
// by their whole error list. The remaining tests cover an absent parser, two classes sharing a
// verb name and, at compile time, how many classes one call accepts.
class ParseVerbsTest : public testing::Test {
 protected:
  // The writer captures this and appends to screen_, which is constructed after parser_, so it may
  // run only once the fixture is complete. The heading, company and year are fixed because the
  // screen test compares its title with them character for character.
  Platform::Cli::Parser parser_{Platform::Cli::ParserSettings{
      .heading = "TovraneConnector 1.0.0",
      .company = "TovraneConnector",
      .year = 2030,
      .width = 80,
      .screenWriter = [this](std::string_view screen) { screen_ += screen; },
  }};
  // Grows over all the parses of one test. GoogleTest builds a new fixture for each test, so
  // nothing carries over between tests, but a loop inside a test must clear it to look at one case
  // alone.
  std::string screen_;

  ParserVerbExtensions::Result Parse(const std::vector<std::string>& args) {
    return ParserVerbExtensions::ParseVerbs<FaxCommand, SettingsCommand, InfoCommand,
                                            ContactCommand>(&parser_, args);
  }
};

// What a parsed command holds, read the same way for every class.
struct Parsed {
  // A type_index can be copied and compared, but it has no default constructor, so every Parsed
  // has to name its type first. Trailing members left out of a case take their defaults: {fax,
  // "g.json", "j.json"} also expects both flags to be false.
  std::type_index type;
  std::optional<std::string> globalSettings;
  std::optional<std::string> other;  // job-settings, contact-settings or locale
  bool connectorOnly = false;
  bool ping = false;
};

// Comparing text makes a failed check print both sides in full. Quotes keep an empty value apart
// from a missing one: a job-settings value of "" shows as other="" while an option that was not
// given shows as other=absent.
std::string Show(const Parsed& parsed) {
  const auto text = [](const std::optional<std::string>& value) {
    return value ? "\"" + *value + "\"" : std::string("absent");
  };
  return std::string(parsed.type.name()) + " global=" + text(parsed.globalSettings) +
         " other=" + text(parsed.other) + " connectorOnly=" + std::to_string(parsed.connectorOnly) +
         " ping=" + std::to_string(parsed.ping);
}

Parsed Read(const CommandBase& command) {
  // On a reference to a polymorphic class, typeid yields the class of the object itself, not
  // CommandBase, which is what lets the tests see which class was made.
  Parsed read{typeid(command), command.GlobalSettingsPath, std::nullopt};
  if (const auto* fax = dynamic_cast<const CreateFaxCommand*>(&command)) {
    read.other = fax->JobSettingsPath;
  } else if (const auto* contact = dynamic_cast<const ContactListCommand*>(&command)) {
    read.other = contact->ContactSettingsPath;
  } else if (const auto* settings = dynamic_cast<const SettingsListCommand*>(&command)) {
    read.other = settings->locale;
  } else if (const auto* info = dynamic_cast<const InfoListCommand*>(&command)) {
    read.connectorOnly = info->connectorOnly;
    read.ping = info->ping;
  }
  return read;
}

TEST_F(ParseVerbsTest, ProducesTheChildVerbWithItsOptions) {
  const std::type_index fax = typeid(CreateFaxCommand);
  const std::type_index info = typeid(InfoListCommand);
  const std::type_index contact = typeid(ContactListCommand);
  const std::type_index settings = typeid(SettingsListCommand);
  struct Case {
    std::vector<std::string> args;
    Parsed expected;
  };
  // Covers both orders of two options, the --name=value form and an empty argument, which counts
  // as a value and so satisfies the required job-settings.
  const Case cases[] = {
      {{"fax", "create", "--job-settings", "j.json", "--global-settings", "g.json"},
       {fax, "g.json", "j.json"}},
      {{"fax", "create", "--global-settings", "g.json", "--job-settings", "j.json"},
       {fax, "g.json", "j.json"}},
      {{"fax", "create", "--job-settings=j.json"}, {fax, std::nullopt, "j.json"}},
      {{"fax", "create", "--job-settings", ""}, {fax, std::nullopt, ""}},
      {{"contact", "list", "--contact-settings", "c.json"}, {contact, std::nullopt, "c.json"}},
      {{"info", "list"}, {info, std::nullopt, std::nullopt, false, false}},
      {{"info", "list", "--connector-only", "--ping"},
       {info, std::nullopt, std::nullopt, true, true}},
      {{"info", "list", "--ping", "--global-settings", "g.json"},
       {info, "g.json", std::nullopt, false, true}},
      {{"settings", "list"}, {settings, std::nullopt, std::nullopt}},
      {{"settings", "list", "--locale", "fr"}, {settings, std::nullopt, "fr"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    ParserVerbExtensions::Result result = Parse(c.args);
    // Must be an ASSERT: the next check dereferences Value(), so a case that fails to parse has to
    // end the test here.
    ASSERT_TRUE(result.Parsed());
    EXPECT_EQ(Show(Read(*result.Value())), Show(c.expected));
  }
  // The screen is never cleared in the loop, so this one check shows that none of the cases
  // printed anything.
  EXPECT_EQ(screen_, "");
}

TEST_F(ParseVerbsTest, ReportsTheErrorsOfACommandLineThatDoesNotParse) {
  using enum ErrorKind;
  struct Case {
    std::vector<std::string> args;
    // The whole list is compared, so the number and order of errors count too. An option is named
    // without its dashes ("x" for both --x and -x), a bad verb exactly as typed, and help and
    // version requests carry an empty text.
    std::vector<Error> errors;
  };
  // Position decides several cases. Help asked for at the root or in a group gives
  // HelpVerbRequested, but after a complete "fax create" it gives HelpRequested. Likewise
  // --version directly after "info list" is a version request, but after --ping it is an unknown
  // option.
  const Case cases[] = {
      {{}, {{NoVerbSelected, ""}}},
      {{"fax"}, {{NoVerbSelected, ""}}},
      {{"Fax"}, {{BadVerbSelected, "Fax"}}},
      {{"FAX", "create"}, {{BadVerbSelected, "FAX"}}},
      {{"fax", "Create"}, {{BadVerbSelected, "Create"}}},
      // A child verb is matched only inside the group the walk entered.
      {{"list"}, {{BadVerbSelected, "list"}}},
      {{"fax", "list"}, {{BadVerbSelected, "list"}}},
      {{""}, {{BadVerbSelected, ""}}},
      {{"-"}, {{BadVerbSelected, "-"}}},
      // Options come after the child verb, never before it.
      {{"--global-settings", "g.json", "fax", "create"}, {{BadVerbSelected, "--global-settings"}}},
      {{"fax", "--job-settings", "j.json", "create"}, {{BadVerbSelected, "--job-settings"}}},
      {{"info", "list", "--x"}, {{UnknownOption, "x"}}},
      {{"info", "list", "-x"}, {{UnknownOption, "x"}}},
      // Options are another class's business: create has no --ping.
      {{"fax", "create", "--job-settings", "j", "--ping"}, {{UnknownOption, "ping"}}},
      {{"fax", "create"}, {{MissingRequiredOption, "job-settings"}}},
      {{"fax", "create", "--global-settings", "g.json"}, {{MissingRequiredOption, "job-settings"}}},
      {{"contact", "list"}, {{MissingRequiredOption, "contact-settings"}}},
      {{"settings", "list", "--locale"}, {{MissingValue, "locale"}}},
      {{"info", "list", "--ping", "--ping"}, {{RepeatedOption, "ping"}}},
      {{"help"}, {{HelpVerbRequested, ""}}},
      {{"--help"}, {{HelpVerbRequested, ""}}},
      {{"help", "fax"}, {{HelpVerbRequested, ""}}},
      {{"fax", "help"}, {{HelpVerbRequested, ""}}},
      {{"fax", "--help"}, {{HelpVerbRequested, ""}}},
      {{"fax", "help", "create"}, {{HelpVerbRequested, ""}}},
      {{"fax", "create", "--help"}, {{HelpRequested, ""}}},
      {{"version"}, {{VersionRequested, ""}}},
      {{"--version"}, {{VersionRequested, ""}}},
      {{"info", "list", "--version"}, {{VersionRequested, ""}}},
      {{"info", "list", "--ping", "--version"}, {{UnknownOption, "version"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    ParserVerbExtensions::Result result = Parse(c.args);
    EXPECT_FALSE(result.Parsed());
    EXPECT_EQ(result.Errors(), c.errors);
  }
}

// The screen shows which classes the walk handed to the parser.
TEST_F(ParseVerbsTest, HandsTheParserTheClassesTheWalkReached) {
  struct Case {
    std::vector<std::string> args;
    std::string firstEntry;
  };
  // The order of the words matters: "fax help" lists the child verbs of the group, starting with
  // create, while "help fax" lists options, starting with --global-settings.
  const Case cases[] = {
      {{"help"}, "  fax         List, show, send, update, and delete faxes\n"},
      {{"fax", "help"}, "  create     Create fax jobs\n"},
      {{"contact", "--help"}, "  list       List contacts\n"},
      {{"help", "fax"}, "  --global-settings    Path to the Global Settings JSON File\n"},
      {{"settings", "help", "list"},
       "  --locale             Only english is supported at this time\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    // Without this, every case after the first would be compared with the start of the first
    // case's screen.
    screen_.clear();
    Parse(c.args);
    const std::string title = "TovraneConnector 1.0.0\nCopyright (C) 2030 TovraneConnector\n\n";
    // Only the title and the first entry are compared, spacing included, so later entries may
    // change freely. A screen that is too short gives a plain mismatch, since substr from position
    // 0 cannot throw.
    EXPECT_EQ(screen_.substr(0, title.size() + c.firstEntry.size()), title + c.firstEntry);
  }
}

TEST_F(ParseVerbsTest, RefusesAMissingParserInEveryForm) {
  // A command line that parses when a parser is given, so the failure expected below comes from
  // the null parser alone.
  const std::vector<std::string> args{"info", "list"};
  const std::array<const CommandType*, 1> types{&CommandType::Of<InfoCommand>()};
  // Form 0 passes the command types as a run-time list, form 1 as template arguments.
  for (int form = 0; form < 2; ++form) {
    SCOPED_TRACE(form);
    EXPECT_TRUE(Testing::FailsWith<Platform::ArgumentNullFailure>(
        [&] {
          if (form == 0) {
            ParserVerbExtensions::ParseVerbs(nullptr, args, types);
          } else {
            // Two classes are named because the template form does not accept a single one, as the
            // assertions at the end of the file show.
            ParserVerbExtensions::ParseVerbs<FaxCommand, InfoCommand>(nullptr, args);
          }
        },
        "'parser'"));
  }
}

// Two made-up verb classes of one name, to show which one the walk and the parser take.
class FirstSame final : public CommandBase {
 public:
  static constexpr Platform::Cli::VerbDeclaration Verb{"same", "First"};
  void Execute() override {}
};
class SecondSame final : public CommandBase {
 public:
  static constexpr Platform::Cli::VerbDeclaration Verb{"same", "Second"};
  void Execute() override {}
};

// SecondSame is listed first although it is declared later, so the result shows that the order of
// the template arguments decides, not the order of declaration.
TEST_F(ParseVerbsTest, TakesTheFirstClassOfAName) {
  ParserVerbExtensions::Result result = ParserVerbExtensions::ParseVerbs<SecondSame, FirstSame>(
      &parser_, std::vector<std::string>{"same"});
  ASSERT_TRUE(result.Parsed());
  const CommandBase& made = *result.Value();
  EXPECT_EQ(std::type_index(typeid(made)), std::type_index(typeid(SecondSame)));
}

// The call is only checked for validity and never run, so the null parser does no harm. A rejected
// number of types makes the concept false instead of stopping the build.
template <class... T>
concept TakesTypes = requires(std::span<const std::string> args) {
  ParserVerbExtensions::ParseVerbs<T...>(nullptr, args);
};
using S = FirstSame;
// The accepted range is 2 to 16 types, tested on both sides of each limit: 1 and 17 are refused, 2
// and 16 are taken. Repeating one class is enough, since only the count matters here.
static_assert(!TakesTypes<S>);
static_assert(TakesTypes<S, S>);
static_assert(TakesTypes<S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S>);
static_assert(!TakesTypes<S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S>);

}  // namespace
}  // namespace TovraneConnector
