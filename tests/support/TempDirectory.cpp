/*
 * Makes a uniquely named directory for a test, fills it with files on request and deletes the
 * whole tree at the end. The constructor either leaves path_ naming a directory that it created
 * itself or throws, so the destructor removes nothing that was there before.
 */
#include "tests/support/TempDirectory.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace TovraneConnector::Testing {

TempDirectory::TempDirectory() {
  // create_directory makes the folder only where none stands, so a name another process
  // took is never shared; a random name makes that rare.
  std::random_device random;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "tovrane-test-%08x%04x", random(), random() & 0xFFFF);
    std::error_code error;
    if (std::filesystem::create_directory(base / name, error)) {
      path_ = base / name;
      std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace, error);
      return;
    }
    // A directory that already exists returns false with no error set and leads to another name; a
    // real error would only repeat, so it ends the attempts.
    if (error) throw std::runtime_error("Cannot create a temporary directory: " + error.message());
  }
  throw std::runtime_error("Cannot create a temporary directory under " + base.string());
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;
  // The error_code overload reports failures without throwing, which would end the program from a
  // destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDirectory::Write(std::string_view name, std::string_view content) const {
  const std::filesystem::path file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream.write(content.data(), static_cast<std::streamsize>(content.size()));
  // Closing before the check flushes the buffer, so a late write error is caught too.
  stream.close();
  if (!stream) throw std::runtime_error("Cannot write " + file.string());
  return file;
}

}  // namespace TovraneConnector::Testing
