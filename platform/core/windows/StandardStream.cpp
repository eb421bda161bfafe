#include "platform/core/StandardStream.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/core/Console.h"
#include "platform/core/windows/SystemText.h"

namespace TovraneConnector::Platform::Console {

// The bytes go to the handles as they are. The C runtime's streams are put in binary mode
// too, so that nothing written through them turns "\n" into "\r\n" (CR LF into CR CR LF).
// Windows raises no signal for a pipe whose reader has gone: the write fails.
void PrepareStandardStreams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

// A pipe whose reader has gone fails the write (ERROR_NO_DATA). A pipe in non-waiting mode
// takes nothing while it is full: the write is retried once the reader has made room.
std::optional<std::string> WriteAll(StandardStream stream, std::string_view data) {
  const HANDLE handle =
      ::GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    return Windows::SystemMessage(ERROR_INVALID_HANDLE);
  }
  while (!data.empty()) {
    const DWORD chunk = data.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(data.size());
    DWORD written = 0;
    if (!::WriteFile(handle, data.data(), chunk, &written, nullptr)) {
      return Windows::SystemMessage(::GetLastError());
    }
    if (written == 0) ::Sleep(1);
    data.remove_prefix(written);
  }
  return std::nullopt;
}

}  // namespace TovraneConnector::Platform::Console
