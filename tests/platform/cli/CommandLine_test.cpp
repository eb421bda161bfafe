/*
 * Feeds argument lists to Match and checks the verb, the option values and the errors that come
 * back. A match either succeeds with one value slot per option of the verb, or fails with a list
 * of errors and no values. The verb is reported as an index into the candidates and stays set when
 * only its options are at fault. ErrorLine then turns single errors into the sentences shown to
 * the user.
 */
#include "platform/cli/CommandLine.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace TovraneConnector::Platform::Cli {
namespace {

constexpr VerbDeclaration kSend{"send", "Send things"};
constexpr VerbDeclaration kList{"list", "List things"};
constexpr VerbDeclaration kListAgain{"list", "Shadowed by the first list"};
// The last field makes the option required; the declarations that leave it out are optional. Where
// no kind is named, as for the subject, the option takes a text value.
constexpr OptionDeclaration kTo{"to", "Where to", OptionKind::Text, true};
constexpr OptionDeclaration kSubject{"subject", "What about"};
constexpr OptionDeclaration kUrgent{"urgent", "Hurry", OptionKind::Switch};

// A shape without a verb. It takes up index 0, so send is 1, the first list 2 and the second 3,
// and it is not chosen even when the arguments are empty.
const VerbShape kNoVerb{nullptr, {&kSubject}};
const VerbShape kSendShape{&kSend, {&kTo, &kSubject, &kUrgent}};
const VerbShape kListShape{&kList, {}};
const VerbShape kListAgainShape{&kListAgain, {}};
const std::array<const VerbShape*, 4> kCandidates{&kNoVerb, &kSendShape, &kListShape,
                                                  &kListAgainShape};

using Values = std::vector<std::optional<std::string>>;
using Errors = std::vector<Error>;

// Makes failed comparisons readable: each error becomes the number of its kind, a colon and its
// name, followed by a space.
std::string Describe(const Errors& errors) {
  std::string text;
  for (const Error& e : errors)
    text += std::to_string(static_cast<int>(e.kind)) + ":" + e.name + " ";
  return text;
}

Outcome MatchArgs(const std::vector<std::string>& args) { return Match(args, kCandidates); }

TEST(MatchTest, ReadsTheOptionsOfTheChosenVerb) {
  struct Case {
    std::vector<std::string> args;
    // One slot for each option, in the order of the verb's shape and not of the arguments. An
    // option not given is nullopt, and a switch that was given holds empty text.
    Values values;  // to, subject, urgent
  };
  // A value may follow as the next argument or after an equals sign. Only the first equals sign
  // divides, so "--to=a=b" gives "a=b".
  const Case cases[] = {
      {{"send", "--to", "x"}, {"x", std::nullopt, std::nullopt}},
      {{"send", "--urgent", "--subject", "s", "--to", "x"}, {"x", "s", ""}},
      {{"send", "--to=a=b"}, {"a=b", std::nullopt, std::nullopt}},
      // An empty value satisfies a required option.
      {{"send", "--to="}, {"", std::nullopt, std::nullopt}},
      {{"send", "--to", ""}, {"", std::nullopt, std::nullopt}},
      // A lone hyphen is a value, not an option name.
      {{"send", "--to", "-"}, {"-", std::nullopt, std::nullopt}},
      // Values that belong to no option are passed over.
      {{"send", "stray", "--to", "x", "more"}, {"x", std::nullopt, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Outcome outcome = MatchArgs(c.args);
    EXPECT_TRUE(outcome.Parsed()) << Describe(outcome.errors);
    EXPECT_EQ(outcome.verb, 1u);
    EXPECT_EQ(outcome.values, c.values);
  }
}

// Faults found while reading the arguments come first, in their order, and missing required
// options follow. A help or version request right after the verb ends the reading, so the unknown
// option behind it goes unreported.
TEST(MatchTest, ReportsEachFaultOfTheCommandLine) {
  using enum ErrorKind;
  struct Case {
    std::vector<std::string> args;
    std::optional<std::size_t> verb;
    Errors errors;
  };
  // Names match by exact case, for verbs and options alike. An argument that starts like an option
  // is not taken as a value: in "--subject --to x" the subject lacks its value, but --to is still
  // read and so is not missing. After the unknown "-t", the x counts as a stray value and causes
  // no second error.
  const Case cases[] = {
      {{}, std::nullopt, {{NoVerbSelected, ""}}},
      {{"Send"}, std::nullopt, {{BadVerbSelected, "Send"}}},
      {{""}, std::nullopt, {{BadVerbSelected, ""}}},
      {{"-"}, std::nullopt, {{BadVerbSelected, "-"}}},
      {{"--to", "x", "send"}, std::nullopt, {{BadVerbSelected, "--to"}}},
      {{"send"}, 1, {{MissingRequiredOption, "to"}}},
      {{"send", "--To", "x"}, 1, {{UnknownOption, "To"}, {MissingRequiredOption, "to"}}},
      {{"send", "-t", "x", "--to", "x"}, 1, {{UnknownOption, "t"}}},
      {{"send", "--cc=x", "--to", "x"}, 1, {{UnknownOption, "cc"}}},
      // A switch takes no value: "--urgent=no" spells no option of the verb.
      {{"send", "--urgent=no", "--to", "x"}, 1, {{UnknownOption, "urgent=no"}}},
      {{"send", "--to", "x", "--subject"}, 1, {{MissingValue, "subject"}}},
      {{"send", "--subject", "--to", "x"}, 1, {{MissingValue, "subject"}}},
      // Given without its value, a required option is not also missing.
      {{"send", "--to"}, 1, {{MissingValue, "to"}}},
      // A repeat is reported once, however often it comes.
      {{"send", "--to", "x", "--to", "y", "--to", "z"}, 1, {{RepeatedOption, "to"}}},
      {{"send", "--to", "x", "--urgent", "--urgent"}, 1, {{RepeatedOption, "urgent"}}},
      // Only right after the verb is --version a request.
      {{"send", "--to", "x", "--version"}, 1, {{UnknownOption, "version"}}},
      {{"send", "--version"}, 1, {{VersionRequested, ""}}},
      {{"send", "--help", "--bogus"}, 1, {{HelpRequested, ""}}},
      // Further on, --help still asks for the option screen, with the other faults.
      {{"send", "--bogus", "--help"},
       1,
       {{UnknownOption, "bogus"}, {MissingRequiredOption, "to"}, {HelpRequested, ""}}},
      {{"help"}, std::nullopt, {{HelpVerbRequested, ""}}},
      {{"--help", "nothing"}, std::nullopt, {{HelpVerbRequested, ""}}},
      {{"help", "send"}, 1, {{HelpVerbRequested, ""}}},
      {{"--help", "list"}, 2, {{HelpVerbRequested, ""}}},
      {{"version", "send"}, std::nullopt, {{VersionRequested, ""}}},
      {{"--version"}, std::nullopt, {{VersionRequested, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Outcome outcome = MatchArgs(c.args);
    EXPECT_FALSE(outcome.Parsed());
    EXPECT_EQ(outcome.verb, c.verb);
    EXPECT_EQ(outcome.errors, c.errors) << Describe(outcome.errors);
    // Values already read are dropped on any error, as in "send --to x --subject", so a caller
    // cannot go on with half a command line.
    EXPECT_TRUE(outcome.values.empty());
  }
}

TEST(MatchTest, TakesTheFirstOfTwoVerbsWithOneName) {
  // Index 2 is the first list; the second, at index 3, cannot be reached by name.
  const Outcome outcome = MatchArgs({"list"});
  EXPECT_TRUE(outcome.Parsed());
  EXPECT_EQ(outcome.verb, 2u);
}

// Faults each give one sentence with the name in quotes, while requests for help or the version
// give empty text because they are no faults.
TEST(ErrorLineTest, GivesTheFixedTextOfEachError) {
  using enum ErrorKind;
  EXPECT_EQ(ErrorLine({NoVerbSelected, ""}), "No verb selected.");
  EXPECT_EQ(ErrorLine({BadVerbSelected, "Fax"}), "Verb 'Fax' is not recognized.");
  EXPECT_EQ(ErrorLine({UnknownOption, "x"}), "Option 'x' is unknown.");
  EXPECT_EQ(ErrorLine({MissingRequiredOption, "job-settings"}),
            "Required option 'job-settings' is missing.");
  EXPECT_EQ(ErrorLine({MissingValue, "locale"}), "Option 'locale' has no value.");
  EXPECT_EQ(ErrorLine({RepeatedOption, "ping"}), "Option 'ping' is defined multiple times.");
  EXPECT_EQ(ErrorLine({HelpRequested, ""}), "");
  EXPECT_EQ(ErrorLine({HelpVerbRequested, ""}), "");
  EXPECT_EQ(ErrorLine({VersionRequested, ""}), "");
}

}  // namespace
}  // namespace TovraneConnector::Platform::Cli
