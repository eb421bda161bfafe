#include "platform/http/Environment.h"

#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <string_view>

#include "platform/core/windows/SystemText.h"

namespace TovraneConnector::Platform::Http::Environment {

// The environment block keeps every name as it was written; GetEnvironmentVariableW and
// getenv would find "HTTP_PROXY" when asked for "http_proxy", and getenv gives values in the
// ANSI code page.
std::optional<std::string> Value(const char* name) {
  const std::wstring wanted = Windows::ToWide(name);
  wchar_t* const block = ::GetEnvironmentStringsW();
  if (block == nullptr) return std::nullopt;
  std::optional<std::string> value;
  for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    // A name never starts with "=" (entries such as "=C:=C:\dir" do), so the search for the
    // "=" after the name starts at its second character.
    const wchar_t* const equals = std::wcschr(entry + 1, L'=');
    if (equals != nullptr && std::wstring_view(entry, equals - entry) == wanted) {
      value = Windows::FromWide(equals + 1);
      break;
    }
  }
  ::FreeEnvironmentStringsW(block);
  return value;
}

void Remove(const char* name) {
  const std::wstring wide = Windows::ToWide(name);
  // The C runtime keeps a copy of its own, which getenv reads; an empty value removes it.
  ::_wputenv_s(wide.c_str(), L"");
  // Each call removes one variable of that name in any case; a block built by hand may hold
  // more than one.
  for (int i = 0; i < 16 && ::GetEnvironmentVariableW(wide.c_str(), nullptr, 0) != 0; ++i) {
    if (!::SetEnvironmentVariableW(wide.c_str(), nullptr)) break;
  }
}

}  // namespace TovraneConnector::Platform::Http::Environment
