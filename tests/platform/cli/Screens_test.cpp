/*
 * Compares whole help, version and error screens with literal text, so every blank, blank line and
 * line break counts. ScreenFor packs errors and an optional verb index into an Outcome, and Screen
 * renders it against the shared candidates and frame. The expected texts are put together from the
 * title, an optional error block and one of two listings. The later tests narrow the frame to pin
 * down wrapping, the cutting of long words and the smallest text column.
 */
#include "platform/cli/Screens.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace TovraneConnector::Platform::Cli {
namespace {

constexpr VerbDeclaration kSend{"send", "Send things"};
constexpr VerbDeclaration kRemove{"remove", "Remove things for good"};
// The last argument makes the option required, which puts "Required. " before its help text in
// kSendOptions.
constexpr OptionDeclaration kTo{"to", "Where to", OptionKind::Text, true};
constexpr OptionDeclaration kUrgent{"urgent", "Hurry", OptionKind::Switch};

// A candidate without a verb: it adds no row to the verb index.
const VerbShape kNoVerb{nullptr, {}};
const VerbShape kSendShape{&kSend, {&kTo, &kUrgent}};
const VerbShape kRemoveShape{&kRemove, {}};
// Outcome::verb is a position in this array, so 0 means send and 2 means remove. The shape without
// a verb sits between them and still takes up position 1; reordering the array changes what the
// cases below ask for.
const std::array<const VerbShape*, 3> kCandidates{&kSendShape, &kNoVerb, &kRemoveShape};

const ScreenFrame kFrame{"Tool 2.0", "Copyright (C) 2031 Maker", 80};
const std::string kTitle = "Tool 2.0\nCopyright (C) 2031 Maker\n\n";

// Texts start at column 13: 2 blanks, the longest name "version" with 7 characters, then 4 blanks.
// The rows for help and version follow the declared verbs.
const std::string kVerbIndex =
    "  send       Send things\n\n"
    "  remove     Remove things for good\n\n"
    "  help       Display more information on a specific command.\n\n"
    "  version    Display version information.\n\n";

// The dashes widen the longest name to the 9 characters of "--version", so texts start at column
// 15 here.
const std::string kSendOptions =
    "  --to         Required. Where to\n\n"
    "  --urgent     Hurry\n\n"
    "  --help       Display this help screen.\n\n"
    "  --version    Display version information.\n\n";

std::string ScreenFor(std::vector<Error> errors, std::optional<std::size_t> verb = std::nullopt,
                      const ScreenFrame& frame = kFrame) {
  Outcome outcome;
  outcome.verb = verb;
  outcome.errors = std::move(errors);
  return Screen(outcome, kCandidates, frame);
}

TEST(ScreenTest, ShowsTheScreenThatEachOutcomeAsksFor) {
  using enum ErrorKind;
  struct Case {
    const char* what;
    std::string screen;
    std::string expected;
  };
  // The version screen is the heading alone, without the notice. A help request adds no line of
  // its own under ERROR(S), even beside a real fault. A missing verb brings the verb index, while
  // an unrecognized one brings only the two built-in options.
  const Case cases[] = {
      {"version", ScreenFor({{VersionRequested, ""}}), "Tool 2.0\n"},
      {"verb index", ScreenFor({{HelpVerbRequested, ""}}), kTitle + kVerbIndex},
      {"option screen by name", ScreenFor({{HelpVerbRequested, ""}}, 0), kTitle + kSendOptions},
      {"option screen by --help", ScreenFor({{HelpRequested, ""}}, 0), kTitle + kSendOptions},
      {"option screen of a verb without options", ScreenFor({{HelpRequested, ""}}, 2),
       kTitle + "  --help       Display this help screen.\n\n"
                "  --version    Display version information.\n\n"},
      {"help with other faults", ScreenFor({{UnknownOption, "x"}, {HelpRequested, ""}}, 0),
       kTitle + "ERROR(S):\n  Option 'x' is unknown.\n\n" + kSendOptions},
      {"no verb", ScreenFor({{NoVerbSelected, ""}}),
       kTitle + "ERROR(S):\n  No verb selected.\n\n" + kVerbIndex},
      {"unknown verb", ScreenFor({{BadVerbSelected, "Send"}}),
       kTitle + "ERROR(S):\n  Verb 'Send' is not recognized.\n\n"
                "  --help       Display this help screen.\n\n"
                "  --version    Display version information.\n\n"},
      {"option faults in order", ScreenFor({{MissingValue, "to"}, {RepeatedOption, "urgent"}}, 0),
       kTitle +
           "ERROR(S):\n"
           "  Option 'to' has no value.\n"
           "  Option 'urgent' is defined multiple times.\n\n" +
           kSendOptions},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.screen, c.expected);
  }
}

TEST(ScreenTest, WrapsHelpTextsBesideTheNameColumn) {
  ScreenFrame narrow = kFrame;
  narrow.width = 26;  // text column at 13, so 13 characters of text per line
  const std::string screen = ScreenFor({{ErrorKind::HelpVerbRequested, ""}}, std::nullopt, narrow);
  // "Remove things" is exactly 13 characters and stays on one line, while "Display version" needs
  // 15 and is split. Continuation lines are indented to the text column.
  EXPECT_EQ(screen, kTitle +
                        "  send       Send things\n\n"
                        "  remove     Remove things\n"
                        "             for good\n\n"
                        "  help       Display more\n"
                        "             information\n"
                        "             on a specific\n"
                        "             command.\n\n"
                        "  version    Display\n"
                        "             version\n"
                        "             information.\n\n");
  std::istringstream lines(screen);
  // The limit is reached, not just approached: 13 columns before the text and the 13 characters of
  // "Remove things" make 26.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 26u) << line;
}

TEST(ScreenTest, CutsAWordLongerThanTheTextColumnAndKeepsAMinimumColumn) {
  constexpr VerbDeclaration kLong{"x", "abcdefghijklmnopqrstuvwxyz end"};
  const VerbShape shape{&kLong, {}};
  const std::array<const VerbShape*, 1> candidates{&shape};
  Outcome outcome;
  outcome.errors = {{ErrorKind::HelpVerbRequested, ""}};
  ScreenFrame tiny = kFrame;
  tiny.width = 5;  // narrower than the name column: texts keep 10 characters
  // The 26 letters are cut into 10, 10 and 6, and " end" fills the last piece up to 10.
  // "information" has 11 letters, so its final n moves down and shares a line with "on a". Only
  // help texts are wrapped: the 24-character notice in kTitle stays whole at width 5.
  EXPECT_EQ(Screen(outcome, candidates, tiny), kTitle +
                                                   "  x          abcdefghij\n"
                                                   "             klmnopqrst\n"
                                                   "             uvwxyz end\n\n"
                                                   "  help       Display\n"
                                                   "             more\n"
                                                   "             informatio\n"
                                                   "             n on a\n"
                                                   "             specific\n"
                                                   "             command.\n\n"
                                                   "  version    Display\n"
                                                   "             version\n"
                                                   "             informatio\n"
                                                   "             n.\n\n");
}

// The notice comes without a line break, the form in which kFrame holds it; the screen adds the
// breaks.
TEST(NoticeLineTest, NamesTheYearAndTheCompany) {
  EXPECT_EQ(NoticeLine("TovraneConnector", 2026), "Copyright (C) 2026 TovraneConnector");
}

}  // namespace
}  // namespace TovraneConnector::Platform::Cli
