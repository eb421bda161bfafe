// The Windows system layer of tests/support/Environment.h.
#include <windows.h>

#include <cstdlib>
#include <cwchar>

#include "tests/support/Environment.h"
#include "tests/support/windows/WideText.h"

namespace TovraneConnector::Testing {

std::vector<std::string> ProcessEnvironment() {
  std::vector<std::string> entries;
  const LPWCH block = GetEnvironmentStringsW();
  for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    entries.push_back(Narrow(entry));
  }
  FreeEnvironmentStringsW(block);
  return entries;
}

// Windows reads names without regard to case.
int CompareVariableNames(std::string_view a, std::string_view b) {
  const std::wstring wideA = Widen(a);
  const std::wstring wideB = Widen(b);
  // CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN (1, 2, 3).
  return CompareStringOrdinal(wideA.data(), static_cast<int>(wideA.size()), wideB.data(),
                              static_cast<int>(wideB.size()), TRUE) -
         CSTR_EQUAL;
}

void SetProcessVariable(const std::string& name, const std::optional<std::string>& value) {
  // Sets the C runtime's copy and the process's own block alike; an empty value removes the
  // variable, as Windows knows no empty one here.
  _putenv_s(name.c_str(), value ? value->c_str() : "");
}

}  // namespace TovraneConnector::Testing
