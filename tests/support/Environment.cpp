/*
 * Derives a changed copy of this process's environment as a list of entries, leaving the process
 * itself untouched. Names are matched by the system layer's comparison, so the same code follows
 * each system's rule on case.
 */
#include "tests/support/Environment.h"

#include "tests/support/ProxyVariables.h"

namespace TovraneConnector::Testing {

bool SameVariableName(std::string_view a, std::string_view b) {
  return CompareVariableNames(a, b) == 0;
}

std::string_view VariableName(std::string_view entry) {
  // An entry with no "=" after its first character comes back whole.
  return entry.substr(0, entry.find('=', 1));
}

std::vector<std::string> ChangedEnvironment(bool withoutProxy,
                                            const std::vector<EnvironmentChange>& changes) {
  std::vector<std::string> entries = ProcessEnvironment();
  const auto remove = [&](std::string_view name) {
    std::erase_if(entries,
                  [&](const std::string& e) { return SameVariableName(VariableName(e), name); });
  };
  if (withoutProxy) {
    for (const char* name : kProxyVariables) remove(name);
  }
  for (const auto& [name, value] : changes) {
    // Removing first keeps one entry per name: changes A=1 then A=2 leave only A=2.
    remove(name);
    if (value) entries.push_back(name + "=" + *value);
  }
  return entries;
}

}  // namespace TovraneConnector::Testing
