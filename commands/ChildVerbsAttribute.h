#pragma once

#include <utility>
#include <vector>

namespace TovraneConnector {

struct CommandType;

// The child verbs that a verb group names, in the order they are offered. A group bears it
// through `using ChildVerbs = ChildVerbsOn<Group, Children...>` (CommandType.h).
class ChildVerbsAttribute {
 public:
  explicit ChildVerbsAttribute(std::vector<const CommandType*> types) : types_(std::move(types)) {}

  const std::vector<const CommandType*>& Types() const { return types_; }

 private:
  std::vector<const CommandType*> types_;
};

}  // namespace TovraneConnector
