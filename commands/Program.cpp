/*
 * Runs one command line from parse to exit code. ProcessArgs offers the four verb groups to the
 * walker and routes the result to ExecuteCommand or ParseError, which report back only through the
 * static returnValue. Nothing sets that field back to 0, so it holds for the whole process.
 */
#include "commands/Program.h"

#include <exception>
#include <string>

#include "commands/Commands.h"
#include "commands/ParserVerbExtensions.h"
#include "platform/cli/Parser.h"
#include "platform/core/Console.h"
#include "platform/core/Failure.h"

namespace TovraneConnector {

int Program::Main(const std::vector<std::string>& args) {
  ProcessArgs(args);
  return returnValue;
}

void Program::ProcessArgs(const std::vector<std::string>& args) {
  try {
    const Platform::Cli::Parser& parser = Platform::Cli::Parser::Default();
    ParserVerbExtensions::ParseVerbs<FaxCommand, SettingsCommand, InfoCommand, ContactCommand>(
        &parser, args)
        .WithParsed(ExecuteCommand)
        .WithNotParsed(ParseError);
  } catch (const std::exception& failure) {
    try {
      Platform::Console::WriteLine("Parser exception: " +
                                   std::string(Platform::FailureText(failure)));
    } catch (const std::exception&) {
      // Standard output itself failed; there is nowhere left to report to.
    }
  }
}

void Program::ExecuteCommand(CommandBase& arg) {
  try {
    // A command that answers its own failure, as CreateFaxCommand does with a failure result,
    // returns normally here and leaves the exit code as it was.
    arg.Execute();
  } catch (const std::exception& failure) {
    try {
      Platform::Console::WriteLine(Platform::FailureText(failure));
    } catch (...) {
      // The exit code must still tell the host that the command failed.
      returnValue = 1;
      throw;
    }
    returnValue = 1;
  }
}

void Program::ParseError(const std::vector<Platform::Cli::Error>&) { returnValue = 1; }

}  // namespace TovraneConnector
