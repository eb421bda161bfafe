#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the whole-file reads of Files.h need of the operating system. Each system's
// implementation (OpenFile.cpp, windows/OpenFile.cpp) also defines FullPath and FileExists of
// Files.h, which follow the same rules of that system for making and testing a full path.
namespace TovraneConnector::Platform::Files {

// Raises FileAccessFailure with the text "Cannot read file "<path>": <reason>".
[[noreturn]] void RaiseAccessFailure(std::string_view path, std::string_view reason);

// A file opened by its full path for reading, shared with readers but not with writers: a
// file that another process holds open for writing is refused, and no writer gets in while
// it is open. Closed when the object goes.
class OpenFile {
 public:
  // Opens the file named by the full path of `path` (which holds no NUL). Raises
  // FileAccessFailure, naming `path` as given, when it cannot be opened, is not a regular
  // file, or is held open for writing elsewhere.
  explicit OpenFile(std::string_view path);
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  // The size the file system reports; nothing when it does not know the real size (Linux's
  // /proc and /sys make a file's bytes as they are read).
  std::optional<uint64_t> ReportedSize() const { return reportedSize_; }

  // Reads up to `size` bytes into `out`; fewer only at the end of the file. Raises
  // FileAccessFailure when the read fails.
  size_t Read(char* out, size_t size);

 private:
  std::string path_;
  intptr_t handle_ = -1;
  std::optional<uint64_t> reportedSize_;
};

}  // namespace TovraneConnector::Platform::Files
