#include "platform/files/WindowsPaths.h"

#include <algorithm>
#include <array>

#include "platform/core/Ascii.h"

namespace TovraneConnector::Platform::Files {

namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

using Ascii::EqualsIgnoringCase;
using Ascii::StartsWithIgnoringCase;

// Whether `path` starts with a drive: a letter, ":" and "\".
bool IsDrivePath(std::wstring_view path) {
  return path.size() >= 3 && Ascii::IsAlpha(path[0]) && path[1] == L':' && path[2] == L'\\';
}

// COM and LPT take the digits 1 to 9 and the superscripts 1, 2 and 3.
bool IsPortDigit(wchar_t c) {
  return (c >= L'1' && c <= L'9') || c == L'\u00B9' || c == L'\u00B2' || c == L'\u00B3';
}

bool IsReservedName(std::wstring_view name) {
  static constexpr std::array<std::wstring_view, 6> kNames = {L"CON", L"PRN",    L"AUX",
                                                              L"NUL", L"CONIN$", L"CONOUT$"};
  for (const std::wstring_view reserved : kNames) {
    if (EqualsIgnoringCase(name, reserved)) return true;
  }
  if (name.size() != 4 || !IsPortDigit(name[3])) return false;
  const std::wstring_view stem = name.substr(0, 3);
  return EqualsIgnoringCase(stem, L"COM") || EqualsIgnoringCase(stem, L"LPT");
}

// Whether what follows a "\\?\" or "\\.\" prefix is a path in a file system: one on a drive
// ("C:\..."), on a share ("UNC\server\...") or on a volume named by its GUID
// ("Volume{...}\..."). In these forms the system maps no name of such a path to a device, so a
// file may be named COM1 there. Anything else names a device itself: "CON", "C:" (the volume),
// "pipe\name", "GLOBALROOT\...".
bool NamesFileSystemPath(std::wstring_view rest) {
  if (IsDrivePath(rest) || StartsWithIgnoringCase(rest, L"UNC\\")) return true;
  return StartsWithIgnoringCase(rest, L"Volume{") && rest.find(L"}\\") != std::wstring_view::npos;
}

}  // namespace

std::wstring SystemPath(std::wstring_view fullPath) {
  // A drive, share or volume path below "\\.\" is held to MAX_PATH as a plain one is; the
  // full path has been folded already, so the "\\?\" form names the same file.
  if (fullPath.starts_with(kDevicePrefix) &&
      NamesFileSystemPath(fullPath.substr(kDevicePrefix.size()))) {
    return std::wstring(kLongPrefix).append(fullPath.substr(kDevicePrefix.size()));
  }
  if (fullPath.starts_with(kLongPrefix) || fullPath.starts_with(kDevicePrefix)) {
    return std::wstring(fullPath);
  }
  if (IsDrivePath(fullPath)) return std::wstring(kLongPrefix).append(fullPath);
  // "\\server\share...": the share keeps its name, without the leading "\\".
  if (fullPath.size() > 2 && fullPath.starts_with(L"\\\\") && fullPath[2] != L'\\') {
    return std::wstring(kLongPrefix).append(L"UNC\\").append(fullPath.substr(2));
  }
  return std::wstring(fullPath);
}

bool NamesDevice(std::wstring_view fullPath) {
  if (fullPath.starts_with(kLongPrefix) || fullPath.starts_with(kDevicePrefix)) {
    return !NamesFileSystemPath(fullPath.substr(kLongPrefix.size()));
  }
  const size_t separator = fullPath.find_last_of(L"\\/");
  std::wstring_view name =
      separator == std::wstring_view::npos ? fullPath : fullPath.substr(separator + 1);
  name = name.substr(0, std::min(name.find_first_of(L".:"), name.size()));
  while (name.ends_with(L' ')) name.remove_suffix(1);
  return IsReservedName(name);
}

}  // namespace TovraneConnector::Platform::Files
