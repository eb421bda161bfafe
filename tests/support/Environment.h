#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The environment of this process and of the children the tests start. The system layer (the
// first three functions) has one implementation per system; the rest is written once over it.
namespace TovraneConnector::Testing {

// The variables of this process as NAME=value entries, in UTF-8.
std::vector<std::string> ProcessEnvironment();

// How this system orders variable names (Windows regardless of case): negative, zero or
// positive as `a` stands before, with or after `b`.
int CompareVariableNames(std::string_view a, std::string_view b);

// Sets a variable of this process, or removes it where `value` is absent.
void SetProcessVariable(const std::string& name, const std::optional<std::string>& value);

// One change of an environment: a value sets the variable, an absent value removes it.
using EnvironmentChange = std::pair<std::string, std::optional<std::string>>;

// Whether two names name the same variable.
bool SameVariableName(std::string_view a, std::string_view b);

// The name of an entry: up to the first "=" after the first character (Windows keeps its
// per-drive folders under names such as "=C:").
std::string_view VariableName(std::string_view entry);

// This process's entries with every proxy variable removed when `withoutProxy` holds, then
// `changes` applied in order.
std::vector<std::string> ChangedEnvironment(bool withoutProxy,
                                            const std::vector<EnvironmentChange>& changes);

}  // namespace TovraneConnector::Testing
