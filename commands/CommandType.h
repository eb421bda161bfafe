#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include "commands/ChildVerbsAttribute.h"
#include "commands/CommandBase.h"
#include "platform/cli/Parser.h"

namespace TovraneConnector {

// The description of one command class that the walker and the parser read, made once per
// class from the class's static declarations:
//   static constexpr Platform::Cli::VerbDeclaration Verb   its verb (every verb class);
//   static constexpr std::array Options                    its own options (OptionMember);
//   using ChildVerbs = ChildVerbsOn<Class, Children...>    its child verbs (verb groups).
// Static members are found through base classes, so a declaration counts as the class's own
// only when it names the class: an option table by its members' class, the child verbs by
// their bearer. A child verb, derived from its group, thus never takes over the group's
// child verbs, and a group never repeats CommandBase's options.
struct CommandType : Platform::Cli::VerbClass<CommandBase> {
  // The class's own child verbs; absent when it names none.
  const ChildVerbsAttribute* childVerbs = nullptr;

  template <class T>
  static const CommandType& Of();
};

// The child-verb declaration that verb group `Bearer` makes in its body.
template <class Bearer, class... Children>
struct ChildVerbsOn {
  using BearerType = Bearer;

  static const ChildVerbsAttribute& Attribute() {
    static const ChildVerbsAttribute attribute({&CommandType::Of<Children>()...});
    return attribute;
  }
};

namespace CommandTypeDetail {

// Whether T has an option table whose members are T's own.
template <class T>
constexpr bool DeclaresOwnOptions() {
  if constexpr (requires { T::Options; }) {
    using Table = std::remove_cvref_t<decltype(T::Options)>;
    return std::is_same_v<typename Table::value_type, OptionMember<T>>;
  }
  return false;
}

// Whether T bears child verbs itself, not through its base class.
template <class T>
constexpr bool BearsChildVerbs() {
  if constexpr (requires { typename T::ChildVerbs::BearerType; }) {
    return std::is_same_v<typename T::ChildVerbs::BearerType, T>;
  }
  return false;
}

template <class Class>
void AddOptions(CommandType& type) {
  for (const OptionMember<Class>& option : Class::Options) {
    type.AddOption(
        option.declaration, [member = option.member](CommandBase& object, std::string&& value) {
          // The store is only ever called on an object of a class that has this option.
          Class& target = static_cast<Class&>(object);
          if (const auto* flag = std::get_if<bool Class::*>(&member)) {
            target.*(*flag) = true;
          } else {
            target.*std::get<std::optional<std::string> Class::*>(member) = std::move(value);
          }
        });
  }
}

}  // namespace CommandTypeDetail

template <class T>
const CommandType& CommandType::Of() {
  static_assert(std::is_base_of_v<CommandBase, T>);
  // Options reach a class from its own table and from CommandBase's; a group in between
  // must therefore declare none.
  static_assert(std::is_same_v<T, CommandBase> || !std::is_abstract_v<T> ||
                    !CommandTypeDetail::DeclaresOwnOptions<T>(),
                "verb groups declare no options of their own");
  static const CommandType type = [] {
    CommandType made;
    if constexpr (requires { T::Verb; }) made.verb = &T::Verb;
    if constexpr (CommandTypeDetail::DeclaresOwnOptions<T>()) {
      CommandTypeDetail::AddOptions<T>(made);
    }
    if constexpr (!std::is_same_v<T, CommandBase>) CommandTypeDetail::AddOptions<CommandBase>(made);
    if constexpr (!std::is_abstract_v<T>) {
      made.create = []() -> std::unique_ptr<CommandBase> { return std::make_unique<T>(); };
    }
    if constexpr (CommandTypeDetail::BearsChildVerbs<T>()) {
      made.childVerbs = &T::ChildVerbs::Attribute();
    }
    return made;
  }();
  return type;
}

}  // namespace TovraneConnector
