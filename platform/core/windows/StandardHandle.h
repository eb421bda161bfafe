#pragma once

#include <optional>
#include <string>
#include <string_view>

// How the Windows twin of the standard streams writes to a handle: a console shows text, so it
// is given the text in UTF-16, which it shows whatever its code page; a file, pipe or other
// device is given the bytes as they are, which is what a host that reads them parses.
namespace TovraneConnector::Platform::Console {

// Whether `handle` (a HANDLE) is a console's, as GetConsoleMode tells.
bool IsConsole(void* handle);

// Writes all of the UTF-8 text `data` to `handle`: through WriteConsoleW as UTF-16 to a
// console (ill-formed sequences shown as U+FFFD), through WriteFile byte for byte to anything
// else. Nothing when everything is written, else the system's reason for the failure.
std::optional<std::string> WriteTo(void* handle, std::string_view data);

}  // namespace TovraneConnector::Platform::Console
