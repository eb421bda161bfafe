#include "tests/support/FileHeldForWriting.h"

#include <stdexcept>
#include <string>

// ---- Opening the file: the part that differs between POSIX and Windows.
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace TovraneConnector::Testing {

#ifdef _WIN32
FileHeldForWriting::FileHeldForWriting(const std::filesystem::path& path) {
  // The writer lets others read and write too: Windows still refuses a reader that does
  // not itself allow writing, which is the rule under test.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    throw std::runtime_error("Cannot open " + path.string() + " for writing: Windows error " +
                             std::to_string(GetLastError()));
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

FileHeldForWriting::~FileHeldForWriting() { CloseHandle(reinterpret_cast<HANDLE>(handle_)); }
#else
FileHeldForWriting::FileHeldForWriting(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("Cannot open " + path.string() + " for writing");
  handle_ = fd;
}

FileHeldForWriting::~FileHeldForWriting() { ::close(static_cast<int>(handle_)); }
#endif
// ---- End of the part that differs.

}  // namespace TovraneConnector::Testing
