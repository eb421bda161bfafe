#include "platform/http/Environment.h"

#include <cstdlib>

namespace TovraneConnector::Platform::Http::Environment {

std::optional<std::string> Value(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

void Remove(const char* name) { ::unsetenv(name); }

}  // namespace TovraneConnector::Platform::Http::Environment
