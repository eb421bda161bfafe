#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/cli/Declarations.h"

// The parser's core: matches an argument list against a set of verbs and their options and
// says what it found. It creates no objects and writes nothing (see Parser.h for that).
namespace TovraneConnector::Platform::Cli {

// One candidate class as the parser sees it.
struct VerbShape {
  // Absent when the class declares no verb; such a class is never chosen.
  const VerbDeclaration* verb = nullptr;
  // Its options in the order of its option screen: its own first, then inherited ones.
  std::vector<const OptionDeclaration*> options;
};

enum class ErrorKind {
  NoVerbSelected,         // nothing to choose a verb from
  BadVerbSelected,        // `name`: the first argument, which names no verb
  UnknownOption,          // `name`: the option as written, without its leading hyphens
  MissingRequiredOption,  // `name`: the option's long name
  MissingValue,           // `name`: the text option's long name
  RepeatedOption,         // `name`: the option's long name
  HelpRequested,          // the option screen of the chosen verb was asked for
  HelpVerbRequested,      // the verb index, or with `verb` set that verb's option screen
  VersionRequested,
};

struct Error {
  ErrorKind kind;
  std::string name;

  friend bool operator==(const Error&, const Error&) = default;
};

// The line that the error block of a screen shows for `error`; empty for the help and
// version requests, which are not shown as errors.
std::string ErrorLine(const Error& error);

struct Outcome {
  // The candidate that the first argument named (also for an option error or a help
  // request of that verb, and the verb named after "help").
  std::optional<std::size_t> verb;
  // With no errors: for each option of the chosen verb, the value given (a switch given
  // reads as the empty text), absent when the option was not given.
  std::vector<std::optional<std::string>> values;
  // Empty when the arguments parsed.
  std::vector<Error> errors;

  bool Parsed() const { return verb.has_value() && errors.empty(); }
};

// Matches `args` against `candidates`. Names are compared exactly and case-sensitively.
// A text option takes the next argument as its value unless that one is written as an
// option name ("-" and at least one more character); `--name=value` takes any value.
// Arguments after the verb that are neither options nor their values are passed over.
Outcome Match(std::span<const std::string> args, std::span<const VerbShape* const> candidates);

}  // namespace TovraneConnector::Platform::Cli
