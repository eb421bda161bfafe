/*
 * Detects wine by looking up an export in the ntdll already loaded, so nothing is loaded for it.
 */
#include "tests/support/Wine.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace TovraneConnector::Testing {

bool UnderWine() {
#ifdef _WIN32
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace TovraneConnector::Testing
