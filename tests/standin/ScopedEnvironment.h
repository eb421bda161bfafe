#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Apply(it->first, it->second);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  void Set(const std::string& name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    Apply(name, value);
  }

 private:
  static void Apply(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
    // Sets the C runtime's copy and the process's own block alike; an empty value removes
    // the variable, as Windows knows no empty one here.
    _putenv_s(name.c_str(), value ? value->c_str() : "");
#else
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
#endif
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace TovraneConnector::Testing
