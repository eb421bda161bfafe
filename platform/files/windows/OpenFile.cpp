#include "platform/files/OpenFile.h"

#include <windows.h>

#include <string>

#include "platform/core/windows/SystemText.h"
#include "platform/files/Files.h"
#include "platform/files/WindowsPaths.h"

namespace TovraneConnector::Platform::Files {

namespace {

[[noreturn]] void RaiseSystemFailure(std::string_view path, DWORD error) {
  RaiseAccessFailure(path, Windows::SystemMessage(error));
}

// `path` made a full path from the working directory by the system's rules ("sub/" keeps a
// trailing "\", trailing dots and blanks of the last name go); nothing when the path is empty
// or holds a NUL character (which would cut it short and name another file) or the system
// refuses it, with the reason left for GetLastError.
std::optional<std::wstring> WideFullPath(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) {
    ::SetLastError(path.empty() ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_NAME);
    return std::nullopt;
  }
  const std::wstring wide = Windows::ToWide(path);
  std::wstring full(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD length =
        ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return std::nullopt;
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.assign(length, L'\0');  // too small: `length` counts the terminating NUL
  }
  ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
  return std::nullopt;
}

// The long form of the full path of `path`, which the system is handed to test or open the
// file, so that paths past MAX_PATH work; nothing, with the reason left for GetLastError, when
// there is no full path or it names a device, which is no file.
std::optional<std::wstring> SystemFilePath(std::string_view path) {
  const std::optional<std::wstring> full = WideFullPath(path);
  if (!full) return std::nullopt;
  if (NamesDevice(*full)) {
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    return std::nullopt;
  }
  return SystemPath(*full);
}

}  // namespace

std::optional<std::string> FullPath(std::string_view path) {
  const std::optional<std::wstring> full = WideFullPath(path);
  if (!full) return std::nullopt;
  return Windows::FromWide(*full);
}

bool FileExists(std::string_view path) {
  const std::optional<std::wstring> fullPath = SystemFilePath(path);
  if (!fullPath || fullPath->empty() || fullPath->back() == L'\\' || fullPath->back() == L'/') {
    return false;
  }
  const DWORD attributes = ::GetFileAttributesW(fullPath->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

OpenFile::OpenFile(std::string_view path) : path_(path) {
  const std::optional<std::wstring> fullPath = SystemFilePath(path);
  if (!fullPath) RaiseSystemFailure(path, ::GetLastError());

  // Others may read the file while it is read here, but no one may write it: a file that
  // another process holds open for writing fails with the sharing violation, and no writer
  // can open it until the read is done.
  const HANDLE opened =
      ::CreateFileW(fullPath->c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (opened == INVALID_HANDLE_VALUE) RaiseSystemFailure(path, ::GetLastError());
  handle_ = reinterpret_cast<intptr_t>(opened);
  // The destructor does not run for an object whose constructor fails.
  try {
    // A console, pipe or other device opened under a name that reads as a file's is refused
    // before anything is read from it (a read from the console waits for the keyboard).
    if (::GetFileType(opened) != FILE_TYPE_DISK) RaiseAccessFailure(path, "not a regular file");
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(opened, &size)) RaiseSystemFailure(path, ::GetLastError());
    reportedSize_ = static_cast<uint64_t>(size.QuadPart);
  } catch (...) {
    ::CloseHandle(opened);
    throw;
  }
}

OpenFile::~OpenFile() { ::CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

size_t OpenFile::Read(char* out, size_t size) {
  const HANDLE file = reinterpret_cast<HANDLE>(handle_);
  size_t filled = 0;
  while (filled < size) {
    const size_t left = size - filled;
    const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
    DWORD got = 0;
    if (!::ReadFile(file, out + filled, chunk, &got, nullptr)) {
      RaiseSystemFailure(path_, ::GetLastError());
    }
    if (got == 0) break;
    filled += got;
  }
  return filled;
}

}  // namespace TovraneConnector::Platform::Files
