#pragma once

#include <array>
#include <span>
#include <string>

#include "commands/CommandBase.h"
#include "commands/CommandType.h"
#include "platform/cli/Parser.h"

namespace TovraneConnector {

// The nested-verb walker: descends through verb groups by their child verbs, then hands the
// remaining arguments and the classes reached to the command-line parser.
class ParserVerbExtensions {
 public:
  using Result = Platform::Cli::ParserResult<CommandBase>;

  // Walks `args` starting from `types` and returns the parser's result for the arguments and
  // classes the walk ends with. Raises ArgumentNullFailure when `parser` is missing.
  static Result ParseVerbs(const Platform::Cli::Parser* parser, std::span<const std::string> args,
                           std::span<const CommandType* const> types);

  // The same with the candidate classes given in order as type parameters.
  template <class... T>
  requires(sizeof...(T) >= 2 && sizeof...(T) <= 16) static Result
      ParseVerbs(const Platform::Cli::Parser* parser, std::span<const std::string> args) {
    RefuseMissing(parser);
    const std::array<const CommandType*, sizeof...(T)> types{&CommandType::Of<T>()...};
    return ParseVerbs(parser, args, types);
  }

 private:
  static void RefuseMissing(const Platform::Cli::Parser* parser);
};

}  // namespace TovraneConnector
