// The descriptions of the command classes that the walker and the parser read.
#include "commands/CommandType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/Commands.h"

namespace TovraneConnector {
namespace {

// A CommandType flattened into plain values, so that an expectation can be written as one braced
// list.
struct Described {
  std::string verb;
  std::vector<std::string> options;  // "--name", with "*" after a required one
  bool instantiable;
  std::vector<std::string> childVerbs;
};

// A class without a create function, such as a group, reads as not instantiable. A null childVerbs
// reads as an empty list, so the two cannot be told apart here.
Described Describe(const CommandType& type) {
  Described described{
      type.verb ? std::string(type.verb->name) : "", {}, type.create != nullptr, {}};
  for (const auto* option : type.options) {
    described.options.push_back("--" + std::string(option->longName) +
                                (option->required ? "*" : ""));
  }
  if (type.childVerbs) {
    for (const CommandType* child : type.childVerbs->Types()) {
      // Reads the child's verb unchecked, so every type listed as a child must declare one.
      described.childVerbs.emplace_back(child->verb->name);
    }
  }
  return described;
}

// Compares field by field with EXPECT, so one run reports each part that differs.
void ExpectDescribed(const CommandType& type, const Described& expected) {
  const Described actual = Describe(type);
  EXPECT_EQ(actual.verb, expected.verb);
  EXPECT_EQ(actual.options, expected.options);
  EXPECT_EQ(actual.instantiable, expected.instantiable);
  EXPECT_EQ(actual.childVerbs, expected.childVerbs);
}

TEST(CommandTypeTest, DescribesEveryClassOfTheTree) {
  // Option order counts in the comparison: a class's own options come first and this shared one
  // last.
  const std::vector<std::string> global{"--global-settings"};
  {
    SCOPED_TRACE("groups");
    ExpectDescribed(CommandType::Of<FaxCommand>(), {"fax", global, false, {"create"}});
    ExpectDescribed(CommandType::Of<SettingsCommand>(), {"settings", global, false, {"list"}});
    ExpectDescribed(CommandType::Of<InfoCommand>(), {"info", global, false, {"list"}});
    ExpectDescribed(CommandType::Of<ContactCommand>(), {"contact", global, false, {"list"}});
  }
  {
    // Each child verb derives from its group and finds the group's ChildVerbs by name,
    // yet names no child verbs of its own.
    SCOPED_TRACE("child verbs");
    ExpectDescribed(CommandType::Of<CreateFaxCommand>(),
                    {"create", {"--job-settings*", "--global-settings"}, true, {}});
    ExpectDescribed(CommandType::Of<SettingsListCommand>(),
                    {"list", {"--locale", "--global-settings"}, true, {}});
    ExpectDescribed(CommandType::Of<InfoListCommand>(),
                    {"list", {"--connector-only", "--ping", "--global-settings"}, true, {}});
    ExpectDescribed(CommandType::Of<ContactListCommand>(),
                    {"list", {"--contact-settings*", "--global-settings"}, true, {}});
  }
  // Compares addresses, not contents: the description reached through the group must be the very
  // object that Of returns for the child class. Equal copies would pass the checks above but fail
  // this one.
  EXPECT_EQ(CommandType::Of<FaxCommand>().childVerbs->Types().front(),
            &CommandType::Of<CreateFaxCommand>());
}

}  // namespace
}  // namespace TovraneConnector
