#include "platform/core/StandardStream.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "platform/core/Console.h"
#include "platform/core/windows/StandardHandle.h"
#include "platform/core/windows/SystemText.h"

namespace TovraneConnector::Platform::Console {

namespace {

// The largest piece handed to one system write.
constexpr size_t kMaxBytes = 0x40000000u;
// Consoles of older systems refuse a single write of more than about 64 KB.
constexpr size_t kMaxConsoleUnits = 8192;

// A pipe whose reader has gone fails the write (ERROR_NO_DATA). A pipe in non-waiting mode
// takes nothing while it is full: the write is retried once the reader has made room.
std::optional<std::string> WriteBytes(HANDLE handle, std::string_view data) {
  while (!data.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min(data.size(), kMaxBytes));
    DWORD written = 0;
    if (!::WriteFile(handle, data.data(), chunk, &written, nullptr)) {
      return Windows::SystemMessage(::GetLastError());
    }
    if (written == 0) ::Sleep(1);
    data.remove_prefix(written);
  }
  return std::nullopt;
}

std::optional<std::string> WriteText(HANDLE handle, std::string_view data) {
  const std::wstring wide = Windows::ToWide(data);
  std::wstring_view text = wide;
  while (!text.empty()) {
    size_t chunk = std::min(text.size(), kMaxConsoleUnits);
    // A surrogate pair stays in one piece.
    if (chunk < text.size() && text[chunk - 1] >= 0xD800 && text[chunk - 1] <= 0xDBFF) --chunk;
    DWORD written = 0;
    if (!::WriteConsoleW(handle, text.data(), static_cast<DWORD>(chunk), &written, nullptr)) {
      return Windows::SystemMessage(::GetLastError());
    }
    if (written == 0) return Windows::SystemMessage(ERROR_WRITE_FAULT);
    text.remove_prefix(written);
  }
  return std::nullopt;
}

}  // namespace

// The bytes go to the handles as they are. The C runtime's streams are put in binary mode
// too, so that nothing written through them turns "\n" into "\r\n" (CR LF into CR CR LF).
// Windows raises no signal for a pipe whose reader has gone: the write fails.
void PrepareStandardStreams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

bool IsConsole(void* handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(static_cast<HANDLE>(handle), &mode) != 0;
}

std::optional<std::string> WriteTo(void* handle, std::string_view data) {
  if (IsConsole(handle)) return WriteText(static_cast<HANDLE>(handle), data);
  return WriteBytes(static_cast<HANDLE>(handle), data);
}

std::optional<std::string> WriteAll(StandardStream stream, std::string_view data) {
  const HANDLE handle =
      ::GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    return Windows::SystemMessage(ERROR_INVALID_HANDLE);
  }
  return WriteTo(handle, data);
}

}  // namespace TovraneConnector::Platform::Console
