#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "commands/CommandDeclarations.h"
#include "models/Models.h"

namespace TovraneConnector {

// The base of every runnable command: the option every child verb takes, the reader of the
// global settings file and the line writer of the commands' answers.
class CommandBase {
 public:
  virtual ~CommandBase() = default;

  // --global-settings: absent unless given.
  std::optional<std::string> GlobalSettingsPath;

  static constexpr std::array Options{
      TextOption(&CommandBase::GlobalSettingsPath, "global-settings",
                 "Path to the Global Settings JSON File"),
  };

  // Reads and parses the global settings file named by GlobalSettingsPath, afresh on each
  // call; absent when the file holds the JSON literal null.
  std::optional<Models::FaxSettings> Settings() const;

  // Runs the command once.
  virtual void Execute() = 0;

 protected:
  CommandBase() = default;

  // Writes `value` and a line end to standard output in one write.
  void WriteLog(std::string_view value) const;
};

}  // namespace TovraneConnector
