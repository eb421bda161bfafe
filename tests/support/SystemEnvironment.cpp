// The POSIX system layer of tests/support/Environment.h.
#include <cstdlib>

#include "tests/support/Environment.h"

extern char** environ;

namespace TovraneConnector::Testing {

std::vector<std::string> ProcessEnvironment() {
  std::vector<std::string> entries;
  // The array ends with a null pointer; `environ` itself can be null too, for instance after
  // clearenv, and then the list is empty.
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    entries.emplace_back(*entry);
  }
  return entries;
}

int CompareVariableNames(std::string_view a, std::string_view b) { return a.compare(b); }

void SetProcessVariable(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    // The 1 replaces an existing value. An empty string still leaves the variable set, unlike an
    // absent value.
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
}

}  // namespace TovraneConnector::Testing
