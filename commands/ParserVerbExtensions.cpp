#include "commands/ParserVerbExtensions.h"

#include <vector>

#include "platform/core/Failure.h"
#include "platform/text/Culture.h"

namespace TovraneConnector {

namespace {

// The first class of `set` whose verb name equals `name` exactly.
const CommandType* FindVerb(std::span<const CommandType* const> set, std::string_view name) {
  for (const CommandType* type : set) {
    if (type->verb != nullptr && type->verb->name == name) return type;
  }
  return nullptr;
}

// Leaves the rest of the arguments to the parser, which picks among `set` for them.
ParserVerbExtensions::Result ParseWithParser(const Platform::Cli::Parser& parser,
                                             std::span<const std::string> args,
                                             std::span<const CommandType* const> set) {
  const std::vector<const Platform::Cli::VerbClass<CommandBase>*> classes(set.begin(), set.end());
  return parser.ParseArguments<CommandBase>(args, classes);
}

}  // namespace

void ParserVerbExtensions::RefuseMissing(const Platform::Cli::Parser* parser) {
  if (parser == nullptr) throw Platform::ArgumentNullFailure("The argument 'parser' is missing");
}

ParserVerbExtensions::Result ParserVerbExtensions::ParseVerbs(
    const Platform::Cli::Parser* parser, std::span<const std::string> args,
    std::span<const CommandType* const> types) {
  std::span<const std::string> current = args;
  std::span<const CommandType* const> set = types;
  while (true) {
    RefuseMissing(parser);
    if (current.empty() || Platform::Culture::StartsWith(current.front(), "-")) {
      return ParseWithParser(*parser, current, set);
    }
    const CommandType* matched = FindVerb(set, current.front());
    // The parser matches the verb again and reads the rest as its options.
    if (matched == nullptr || matched->childVerbs == nullptr) {
      return ParseWithParser(*parser, current, set);
    }
    current = current.subspan(1);
    set = matched->childVerbs->Types();
  }
}

}  // namespace TovraneConnector
