#include "tests/support/LoadedLibraries.h"

#include <algorithm>
#include <cctype>
#include <string>

// ---- Listing the loaded libraries: the part that differs between Linux and Windows.
#ifdef _WIN32
#include <windows.h>
// windows.h first: the tool help header needs its types.
#include <tlhelp32.h>

#include "tests/support/windows/WideText.h"
#else
#include <fstream>
#endif

namespace TovraneConnector::Testing {

namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

// Calls `visit` with the file name of each library loaded in this process until it returns
// true; whether it did.
template <class Visit>
bool AnyLoadedLibrary(Visit visit) {
#ifdef _WIN32
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId());
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  MODULEENTRY32W module{};
  module.dwSize = sizeof module;
  bool found = false;
  for (BOOL more = Module32FirstW(snapshot, &module); more && !found;
       more = Module32NextW(snapshot, &module)) {
    found = visit(Narrow(module.szModule));
  }
  CloseHandle(snapshot);
  return found;
#else
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    const size_t slash = line.rfind('/');
    if (slash != std::string::npos && visit(line.substr(slash + 1))) return true;
  }
  return false;
#endif
}
// ---- End of the part that differs.

}  // namespace

bool LibraryIsLoaded(std::string_view prefix) {
  return AnyLoadedLibrary(
      [&](const std::string& fileName) { return StartsWithIgnoringCase(fileName, prefix); });
}

}  // namespace TovraneConnector::Testing
