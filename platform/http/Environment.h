#pragma once

#include <optional>
#include <string>

// The process's environment, as far as the HTTP client reads or guards it.
namespace TovraneConnector::Platform::Http::Environment {

// The value of the variable whose name is exactly `name`, letter case included (also on
// Windows, whose own look-up ignores case), as UTF-8; nullopt when none is set.
std::optional<std::string> Value(const char* name);

// Removes every variable named `name` (on Windows in any letter case) from the process's
// environment, so that no library loaded later reads it.
void Remove(const char* name);

}  // namespace TovraneConnector::Platform::Http::Environment
