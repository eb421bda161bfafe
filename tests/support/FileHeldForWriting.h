#pragma once

#include <cstdint>
#include <filesystem>

namespace TovraneConnector::Testing {

// Holds an existing file open for writing for the life of the object, as another program
// that is still writing it would; no child process inherits the handle.
class FileHeldForWriting {
 public:
  explicit FileHeldForWriting(const std::filesystem::path& path);
  ~FileHeldForWriting();
  FileHeldForWriting(const FileHeldForWriting&) = delete;
  FileHeldForWriting& operator=(const FileHeldForWriting&) = delete;

 private:
  // A file descriptor on POSIX, a HANDLE on Windows.
  std::intptr_t handle_ = -1;
};

}  // namespace TovraneConnector::Testing
