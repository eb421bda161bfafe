#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/cli/Declarations.h"

namespace TovraneConnector {

// One option that command class `Class` declares: what the parser shows and matches, and
// the member its value goes to. The member's class is also what marks the declaration as
// `Class`'s own (see CommandType::Of).
template <class Class>
struct OptionMember {
  Platform::Cli::OptionDeclaration declaration;
  std::variant<std::optional<std::string> Class::*, bool Class::*> member;
};

// A text option stored in `member`.
template <class Class>
constexpr OptionMember<Class> TextOption(std::optional<std::string> Class::*member,
                                         std::string_view longName, std::string_view helpText,
                                         bool required = false) {
  return {{longName, helpText, Platform::Cli::OptionKind::Text, required}, member};
}

// A switch that sets `member` to true when given.
template <class Class>
constexpr OptionMember<Class> SwitchOption(bool Class::*member, std::string_view longName,
                                           std::string_view helpText) {
  return {{longName, helpText, Platform::Cli::OptionKind::Switch, false}, member};
}

}  // namespace TovraneConnector
