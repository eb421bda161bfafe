#pragma once

#include <array>
#include <optional>
#include <string>

#include "commands/CommandBase.h"
#include "commands/CommandType.h"
#include "models/Models.h"
#include "platform/cli/Declarations.h"

// The verb groups and their child verbs. Each child verb is declared inside its group's
// class and defined after it, since it derives from the group.
namespace TovraneConnector {

// fax
class FaxCommand : public CommandBase {
 public:
  class CreateFaxCommand;

  static constexpr Platform::Cli::VerbDeclaration Verb{
      "fax", "List, show, send, update, and delete faxes"};
  using ChildVerbs = ChildVerbsOn<FaxCommand, CreateFaxCommand>;

 protected:
  FaxCommand() = default;
};

// fax create --job-settings <file>
class FaxCommand::CreateFaxCommand final : public FaxCommand {
 public:
  CreateFaxCommand() = default;

  std::optional<std::string> JobSettingsPath;

  static constexpr Platform::Cli::VerbDeclaration Verb{"create", "Create fax jobs"};
  static constexpr std::array Options{
      TextOption(&CreateFaxCommand::JobSettingsPath, "job-settings",
                 "Path to the Job Settings JSON File", /*required=*/true),
  };

  void Execute() override;

 private:
  // Reads and parses the job settings file, afresh on each call; absent for JSON null.
  std::optional<Models::FaxJob> Job() const;
};

// settings
class SettingsCommand : public CommandBase {
 public:
  class SettingsListCommand;

  static constexpr Platform::Cli::VerbDeclaration Verb{"settings", "Get fax provider settings"};
  using ChildVerbs = ChildVerbsOn<SettingsCommand, SettingsListCommand>;

 protected:
  SettingsCommand() = default;
};

// settings list [--locale <text>]
class SettingsCommand::SettingsListCommand final : public SettingsCommand {
 public:
  SettingsListCommand() = default;

  // Accepted and not used.
  std::optional<std::string> locale;

  static constexpr Platform::Cli::VerbDeclaration Verb{"list", "Get fax provider settings"};
  static constexpr std::array Options{
      TextOption(&SettingsListCommand::locale, "locale", "Only english is supported at this time"),
  };

  void Execute() override;
};

// info
class InfoCommand : public CommandBase {
 public:
  class InfoListCommand;

  static constexpr Platform::Cli::VerbDeclaration Verb{"info", "Get connector info"};
  using ChildVerbs = ChildVerbsOn<InfoCommand, InfoListCommand>;

 protected:
  InfoCommand() = default;
};

// info list [--connector-only] [--ping]
class InfoCommand::InfoListCommand final : public InfoCommand {
 public:
  InfoListCommand() = default;

  bool connectorOnly = false;
  bool ping = false;

  static constexpr Platform::Cli::VerbDeclaration Verb{"list", "Get connector info"};
  static constexpr std::array Options{
      SwitchOption(&InfoListCommand::connectorOnly, "connector-only", "Connector only info"),
      SwitchOption(&InfoListCommand::ping, "ping", "Test API Connection"),
  };

  void Execute() override;
};

// contact
class ContactCommand : public CommandBase {
 public:
  class ContactListCommand;

  static constexpr Platform::Cli::VerbDeclaration Verb{"contact", "List contacts"};
  using ChildVerbs = ChildVerbsOn<ContactCommand, ContactListCommand>;

 protected:
  ContactCommand() = default;
};

// contact list --contact-settings <file>
class ContactCommand::ContactListCommand final : public ContactCommand {
 public:
  ContactListCommand() = default;

  std::optional<std::string> ContactSettingsPath;

  static constexpr Platform::Cli::VerbDeclaration Verb{"list", "List contacts"};
  static constexpr std::array Options{
      TextOption(&ContactListCommand::ContactSettingsPath, "contact-settings",
                 "Path to the Contact Settings JSON File", /*required=*/true),
  };

  void Execute() override;

 private:
  // Reads and parses the contact settings file, afresh on each call; absent for JSON null.
  std::optional<Models::ContactSettings> ContactSettings() const;
};

// The child verbs by their own names.
using CreateFaxCommand = FaxCommand::CreateFaxCommand;
using SettingsListCommand = SettingsCommand::SettingsListCommand;
using InfoListCommand = InfoCommand::InfoListCommand;
using ContactListCommand = ContactCommand::ContactListCommand;

}  // namespace TovraneConnector
