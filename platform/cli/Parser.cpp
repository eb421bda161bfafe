#include "platform/cli/Parser.h"

#include "platform/cli/Screens.h"
#include "platform/cli/Surroundings.h"
#include "platform/core/Console.h"

namespace TovraneConnector::Platform::Cli {

Parser& Parser::Default() {
  static Parser parser(ParserSettings{
      .heading = TOVRANE_PROGRAM_TITLE " " TOVRANE_PROGRAM_VERSION,
      .company = TOVRANE_PROGRAM_COMPANY,
      .year = std::nullopt,
      .width = std::nullopt,
      .screenWriter = [](std::string_view screen) { Console::WriteError(screen); },
  });
  return parser;
}

// The verb index in the outcome refers to `shapes`, so ParseArguments must pass them in the order
// of its classes.
Outcome Parser::MatchAndShow(std::span<const std::string> args,
                             std::span<const VerbShape* const> shapes) const {
  Outcome outcome = Match(args, shapes);
  if (!outcome.Parsed()) {
    const ScreenFrame frame{
        .heading = settings_.heading,
        .notice =
            NoticeLine(settings_.company, settings_.year ? *settings_.year : CurrentLocalYear()),
        .width = settings_.width ? *settings_.width : ScreenWidth(),
    };
    // Without a writer no screen is built, and the caller still gets the errors.
    if (settings_.screenWriter) settings_.screenWriter(Screen(outcome, shapes, frame));
  }
  return outcome;
}

}  // namespace TovraneConnector::Platform::Cli
