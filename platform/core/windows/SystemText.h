#pragma once

#include <string>
#include <string_view>

// Text as the Windows API takes and gives it (UTF-16), and the system's error messages.
namespace TovraneConnector::Platform::Windows {

// UTF-8 as UTF-16; ill-formed sequences become U+FFFD.
std::wstring ToWide(std::string_view utf8);

// UTF-16 as UTF-8; unpaired surrogates become U+FFFD.
std::string FromWide(std::wstring_view wide);

// The system's message for the error code `error` (a GetLastError value) without its
// trailing line break, or "error <code>" when the system has none.
std::string SystemMessage(unsigned long error);

}  // namespace TovraneConnector::Platform::Windows
