/*
 * Matches arguments against verbs and options, collecting errors in the outcome instead of
 * stopping at the first bad option. Match settles help, version and the verb from the leading
 * arguments, then hands the rest to MatchOptions. Positions tie the results together: `verb` is an
 * index into the candidates, and `values` runs parallel to that verb's option list. ErrorLine
 * later turns a single error into its text.
 */
#include "platform/cli/CommandLine.h"

#include <string_view>

namespace TovraneConnector::Platform::Cli {

namespace {

constexpr std::string_view kHelpVerb = "help";
constexpr std::string_view kVersionVerb = "version";
constexpr std::string_view kHelpOption = "--help";
constexpr std::string_view kVersionOption = "--version";

// The first candidate with the name wins. The null test must come first, because a class without a
// verb has no name to compare.
std::optional<std::size_t> FindVerb(std::span<const VerbShape* const> candidates,
                                    std::string_view name) {
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (candidates[i]->verb != nullptr && candidates[i]->verb->name == name) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> FindOption(const VerbShape& shape, std::string_view longName) {
  for (std::size_t i = 0; i < shape.options.size(); ++i) {
    if (shape.options[i]->longName == longName) return i;
  }
  return std::nullopt;
}

// An argument that is written as an option name ("--name", "-n") rather than as a value.
bool IsOptionName(std::string_view argument) {
  // A lone "-" counts as a value, while a negative number such as "-5" counts as an option name.
  return argument.size() > 1 && argument.front() == '-';
}

// Reads the options that follow a verb's name. `args` starts after the name.
void MatchOptions(std::span<const std::string> args, const VerbShape& shape, Outcome& outcome) {
  outcome.values.assign(shape.options.size(), std::nullopt);
  std::vector<bool> given(shape.options.size(), false);
  std::vector<bool> repeatReported(shape.options.size(), false);
  bool helpRequested = false;

  for (std::size_t at = 0; at < args.size(); ++at) {
    const std::string_view argument = args[at];
    if (argument == kHelpOption) {
      helpRequested = true;
      continue;
    }
    if (!IsOptionName(argument)) continue;  // a stray value: ignored

    // One or two leading hyphens are dropped, so "-name" and "--name" look up the same long name.
    // Only the first '=' splits: "--name=a=b" gives the name "name" and the value "a=b".
    const std::string_view written = argument.substr(argument.starts_with("--") ? 2 : 1);
    const std::size_t equals = written.find('=');
    const std::string_view name = written.substr(0, equals);
    const std::optional<std::size_t> index = FindOption(shape, name);
    const bool attached = equals != std::string_view::npos;
    // A switch takes no value, so "--name=value" spells no option the verb has.
    if (!index || (attached && shape.options[*index]->kind == OptionKind::Switch)) {
      // For a switch written with a value the error names the whole text, such as "name=value";
      // for an unknown option it names only the part before '='.
      outcome.errors.push_back({ErrorKind::UnknownOption, std::string(index ? written : name)});
      continue;
    }

    const OptionDeclaration& option = *shape.options[*index];
    std::optional<std::string> value;
    if (option.kind == OptionKind::Switch) {
      value.emplace();
    } else if (attached) {
      value.emplace(written.substr(equals + 1));
    } else if (at + 1 < args.size() && !IsOptionName(args[at + 1])) {
      // Stepping `at` forward uses up the value, so the loop does not meet it again. At the end of
      // the list, or before another option name, `value` stays absent.
      value.emplace(args[++at]);
    }

    // Checked only after the value has been taken, so a repeat uses up its own value too. The
    // first occurrence stands, and an option given three times is reported once.
    if (given[*index]) {
      if (!repeatReported[*index]) {
        outcome.errors.push_back({ErrorKind::RepeatedOption, std::string(option.longName)});
        repeatReported[*index] = true;
      }
      continue;
    }
    // Set before the value is checked, so a required option written without its value is reported
    // as MissingValue and not as missing altogether.
    given[*index] = true;
    if (!value) {
      outcome.errors.push_back({ErrorKind::MissingValue, std::string(option.longName)});
      continue;
    }
    outcome.values[*index] = std::move(value);
  }

  for (std::size_t i = 0; i < shape.options.size(); ++i) {
    if (shape.options[i]->required && !given[i]) {
      outcome.errors.push_back(
          {ErrorKind::MissingRequiredOption, std::string(shape.options[i]->longName)});
    }
  }
  // Added last, after the other errors, so a help request among the options does not hide them.
  if (helpRequested) outcome.errors.push_back({ErrorKind::HelpRequested, {}});
}

}  // namespace

std::string ErrorLine(const Error& error) {
  switch (error.kind) {
    case ErrorKind::NoVerbSelected:
      return "No verb selected.";
    case ErrorKind::BadVerbSelected:
      return "Verb '" + error.name + "' is not recognized.";
    case ErrorKind::UnknownOption:
      return "Option '" + error.name + "' is unknown.";
    case ErrorKind::MissingRequiredOption:
      return "Required option '" + error.name + "' is missing.";
    case ErrorKind::MissingValue:
      return "Option '" + error.name + "' has no value.";
    case ErrorKind::RepeatedOption:
      return "Option '" + error.name + "' is defined multiple times.";
    case ErrorKind::HelpRequested:
    case ErrorKind::HelpVerbRequested:
    case ErrorKind::VersionRequested:
      break;
  }
  return {};
}

Outcome Match(std::span<const std::string> args, std::span<const VerbShape* const> candidates) {
  Outcome outcome;
  if (args.empty()) {
    outcome.errors.push_back({ErrorKind::NoVerbSelected, {}});
    return outcome;
  }

  const std::string_view first = args.front();
  if (first == kHelpVerb || first == kHelpOption) {
    // An unknown name after "help" leaves `verb` absent and adds no BadVerbSelected error.
    if (args.size() > 1) outcome.verb = FindVerb(candidates, args[1]);
    outcome.errors.push_back({ErrorKind::HelpVerbRequested, {}});
    return outcome;
  }
  if (first == kVersionVerb || first == kVersionOption) {
    outcome.errors.push_back({ErrorKind::VersionRequested, {}});
    return outcome;
  }

  outcome.verb = FindVerb(candidates, first);
  if (!outcome.verb) {
    outcome.errors.push_back({ErrorKind::BadVerbSelected, std::string(first)});
    return outcome;
  }
  const std::span<const std::string> rest = args.subspan(1);
  // Directly after the verb, help and version end the matching, so missing required options are
  // not reported. Further along, "--help" is handled by MatchOptions, and "--version" is looked up
  // like any other option.
  if (!rest.empty() && rest.front() == kHelpOption) {
    outcome.errors.push_back({ErrorKind::HelpRequested, {}});
    return outcome;
  }
  if (!rest.empty() && rest.front() == kVersionOption) {
    outcome.errors.push_back({ErrorKind::VersionRequested, {}});
    return outcome;
  }
  MatchOptions(rest, *candidates[*outcome.verb], outcome);
  // A help request counts as an error here too, so values remain only after a full match.
  if (!outcome.errors.empty()) outcome.values.clear();
  return outcome;
}

}  // namespace TovraneConnector::Platform::Cli
