/*
 * Converts text between UTF-8 and Windows' UTF-16 through the Utf.h functions, and turns system
 * error codes into UTF-8 messages.
 */
#include "platform/core/windows/SystemText.h"

#include <windows.h>

#include <memory>

#include "platform/core/Utf.h"

namespace TovraneConnector::Platform::Windows {

namespace {

// FormatMessageW allocates its buffer with LocalAlloc, so LocalFree must release it.
struct LocalFreer {
  void operator()(wchar_t* text) const { ::LocalFree(text); }
};

}  // namespace

std::wstring ToWide(std::string_view utf8) {
  const std::u16string utf16 = Utf8ToUtf16(utf8);
  return std::wstring(utf16.begin(), utf16.end());
}

std::string FromWide(std::wstring_view wide) {
  static_assert(sizeof(wchar_t) == 2, "Windows' wide characters are UTF-16 code units");
  // The length is in bytes, so 3 units give 6; false selects little-endian, Windows' byte order.
  return Utf16ToUtf8(
      std::string_view(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t)),
      false);
}

std::string SystemMessage(unsigned long error) {
  wchar_t* buffer = nullptr;
  // ALLOCATE_BUFFER makes the system store a pointer through the buffer argument, hence the cast;
  // IGNORE_INSERTS keeps placeholders such as %1, as no arguments are passed.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  const std::unique_ptr<wchar_t, LocalFreer> owned(buffer);
  std::wstring_view text(buffer != nullptr ? buffer : L"", length);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.remove_suffix(1);
  }
  // A failed lookup has length 0 and also ends here.
  if (text.empty()) return "error " + std::to_string(error);
  return FromWide(text);
}

}  // namespace TovraneConnector::Platform::Windows
