#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Environment.h"
#include "tests/support/ProxyVariables.h"

namespace TovraneConnector::Testing {

// Sets or removes environment variables for the life of the object and puts the old values
// back afterwards. Every proxy variable starts removed, so the machine's own proxy settings
// never reach a test.
class ScopedEnvironment {
 public:
  ScopedEnvironment() {
    for (const char* name : kProxyVariables) Set(name, std::nullopt);
  }
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      SetProcessVariable(it->first, it->second);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  void Set(const std::string& name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    SetProcessVariable(name, value);
  }

 private:
  std::vector<EnvironmentChange> saved_;
};

}  // namespace TovraneConnector::Testing
