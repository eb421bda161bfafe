#include "platform/core/Console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/core/Failure.h"
#include "platform/core/windows/SystemText.h"

namespace TovraneConnector::Platform::Console {

namespace {

// The bytes go to the handles as they are. The C runtime's streams are put in binary mode
// too, so that nothing written through them turns "\n" into "\r\n" (CR LF into CR CR LF).
HANDLE StandardHandle(DWORD which) {
  static const bool binary = [] {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return true;
  }();
  (void)binary;
  return ::GetStdHandle(which);
}

// Writes all of `data` to `handle`; false with the system's error code left for
// GetLastError when a write fails. A pipe whose reader has gone fails the write
// (ERROR_NO_DATA); Windows raises no signal for it. A pipe in non-waiting mode takes nothing
// while it is full: the write is retried once the reader has made room.
bool WriteAll(HANDLE handle, std::string_view data) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  while (!data.empty()) {
    const DWORD chunk = data.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(data.size());
    DWORD written = 0;
    if (!::WriteFile(handle, data.data(), chunk, &written, nullptr)) return false;
    if (written == 0) ::Sleep(1);
    data.remove_prefix(written);
  }
  return true;
}

}  // namespace

void WriteLine(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 2);
  line.append(text).append("\r\n");
  if (!WriteAll(StandardHandle(STD_OUTPUT_HANDLE), line)) {
    throw FileAccessFailure("Cannot write to standard output: " +
                            Windows::SystemMessage(::GetLastError()));
  }
}

void WriteError(std::string_view text) { WriteAll(StandardHandle(STD_ERROR_HANDLE), text); }

}  // namespace TovraneConnector::Platform::Console
