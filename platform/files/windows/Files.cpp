#include "platform/files/Files.h"

#include <windows.h>

#include <optional>
#include <string>

#include "platform/core/Failure.h"
#include "platform/core/Utf.h"
#include "platform/core/windows/SystemText.h"

namespace TovraneConnector::Platform::Files {

namespace {

[[noreturn]] void RaiseAccessFailure(std::string_view path, std::string_view reason) {
  std::string message = "Cannot read file \"";
  message.append(path).append("\": ").append(reason);
  throw FileAccessFailure(message);
}

[[noreturn]] void RaiseSystemFailure(std::string_view path, DWORD error) {
  RaiseAccessFailure(path, Windows::SystemMessage(error));
}

// `path` made a full path from the working directory by the system's rules ("sub/" keeps a
// trailing "\", trailing dots and blanks of the last name go); nothing when the path holds
// a NUL character (which would cut it short and name another file) or the system refuses it,
// with the reason left for GetLastError.
std::optional<std::wstring> FullPath(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) {
    ::SetLastError(ERROR_INVALID_NAME);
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

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { ::CloseHandle(handle_); }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Reads up to `size` bytes into `out`; the number read, short only at the end of the file.
size_t ReadUpTo(HANDLE file, char* out, size_t size, std::string_view path) {
  size_t filled = 0;
  while (filled < size) {
    DWORD got = 0;
    if (!::ReadFile(file, out + filled, static_cast<DWORD>(size - filled), &got, nullptr)) {
      RaiseSystemFailure(path, ::GetLastError());
    }
    if (got == 0) break;
    filled += got;
  }
  return filled;
}

std::string ReadWholeFile(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) {
    // Shown as \0 so that the failure text is not cut short at the NUL.
    std::string shown;
    for (const char c : path) {
      if (c == '\0') {
        shown.append("\\0");
      } else {
        shown.push_back(c);
      }
    }
    RaiseAccessFailure(shown, "the path contains a NUL character");
  }
  const std::optional<std::wstring> fullPath = FullPath(path);
  if (!fullPath) RaiseSystemFailure(path, ::GetLastError());

  // Others may read the file while it is read here, but no one may write it: a file that
  // another process holds open for writing fails with the sharing violation, and no writer
  // can open it until the read is done.
  const HANDLE opened =
      ::CreateFileW(fullPath->c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (opened == INVALID_HANDLE_VALUE) RaiseSystemFailure(path, ::GetLastError());
  const Handle file(opened);

  if (::GetFileType(file.get()) != FILE_TYPE_DISK) RaiseAccessFailure(path, "not a regular file");
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(file.get(), &size)) RaiseSystemFailure(path, ::GetLastError());
  if (size.QuadPart > kMaxReadBytes) {
    RaiseAccessFailure(path, "the file is longer than " + std::to_string(kMaxReadBytes) + " bytes");
  }

  // One buffer of the file's exact size; the bytes are read straight into it.
  const size_t length = static_cast<size_t>(size.QuadPart);
  std::string bytes(length, '\0');
  if (ReadUpTo(file.get(), bytes.data(), length, path) != length) {
    RaiseAccessFailure(path, "the file changed while it was being read");
  }
  return bytes;
}

}  // namespace

bool FileExists(std::string_view path) {
  if (path.empty()) return false;
  const std::optional<std::wstring> fullPath = FullPath(path);
  if (!fullPath || fullPath->empty() || fullPath->back() == L'\\' || fullPath->back() == L'/') {
    return false;
  }
  const DWORD attributes = ::GetFileAttributesW(fullPath->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string ReadAllText(std::string_view path) {
  const std::string bytes = ReadWholeFile(path);
  if (const std::optional<UnicodeForm> form = FormOfByteOrderMark(bytes)) {
    return UnicodeToUtf8(*form, bytes);
  }
  return SanitizeUtf8(bytes);
}

std::string ReadAllBytes(std::string_view path) { return ReadWholeFile(path); }

}  // namespace TovraneConnector::Platform::Files
