#include "commands/SettingsReaders.h"

#include <string_view>

#include "commands/Commands.h"
#include "models/JsonSerializer.h"
#include "models/JsonSourceGenerationContext.h"
#include "platform/core/Failure.h"
#include "platform/files/Files.h"

namespace TovraneConnector {

namespace {

// Fails with `message` when a required path option was given empty (or not at all).
void RequireOption(const std::optional<std::string>& path, std::string_view message) {
  if (!path || path->empty()) throw Platform::InvalidDataFailure(std::string(message));
}

// Tests that the file exists, reads it whole and parses it with `info`. The path is used as
// it came from the command line; the failure message shows it unresolved.
template <class T>
std::optional<T> ReadDocument(const std::optional<std::string>& path,
                              std::string_view notFoundPrefix, const JsonTypeInfo<T>& info) {
  const std::string& text = path ? *path : std::string();
  if (!Platform::Files::FileExists(text)) {
    throw Platform::FileNotFoundFailure(std::string(notFoundPrefix) + text);
  }
  return Deserialize(Platform::Files::ReadAllText(text), info);
}

}  // namespace

namespace SettingsReaders {

std::optional<Models::FaxSettings> ReadGlobalSettings(const std::optional<std::string>& path) {
  return ReadDocument(
      path, "Cannot Find Settings File: ", JsonSourceGenerationContext::Default().FaxSettings());
}

std::optional<Models::ContactSettings> ReadContactSettings(const std::optional<std::string>& path) {
  RequireOption(path, "contact-settings option required");
  return ReadDocument(path, "Cannot Find Contact Settings File: ",
                      JsonSourceGenerationContext::Default().ContactSettings());
}

std::optional<Models::FaxJob> ReadJobSettings(const std::optional<std::string>& path) {
  RequireOption(path, "job-settings option required");
  return ReadDocument(
      path, "Cannot Find Job Settings File: ", JsonSourceGenerationContext::Default().FaxJob());
}

}  // namespace SettingsReaders

std::optional<Models::FaxSettings> CommandBase::Settings() const {
  return SettingsReaders::ReadGlobalSettings(GlobalSettingsPath);
}

std::optional<Models::ContactSettings> ContactCommand::ContactListCommand::ContactSettings() const {
  return SettingsReaders::ReadContactSettings(ContactSettingsPath);
}

std::optional<Models::FaxJob> FaxCommand::CreateFaxCommand::Job() const {
  return SettingsReaders::ReadJobSettings(JobSettingsPath);
}

}  // namespace TovraneConnector
