#pragma once

#include <filesystem>
#include <string_view>

namespace TovraneConnector::Testing {

// A fresh directory under the system's temporary directory, removed with everything in it
// when the object goes.
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Writes `content` byte for byte to `name` inside the directory (creating the folders on
  // the way) and returns the file's full path.
  std::filesystem::path Write(std::string_view name, std::string_view content) const;

 private:
  std::filesystem::path path_;
};

}  // namespace TovraneConnector::Testing
