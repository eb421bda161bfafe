#include "platform/core/Console.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <unistd.h>

#include "platform/core/Failure.h"

namespace TovraneConnector::Platform::Console {

namespace {

// Writes all of `data` to `fd`, retrying short writes and interruptions.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

void WriteLine(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 2);
  line.append(text).append("\r\n");
  if (!WriteAll(STDOUT_FILENO, line)) {
    throw FileAccessFailure(std::string("Cannot write to standard output: ") +
                            std::strerror(errno));
  }
}

void WriteError(std::string_view text) { WriteAll(STDERR_FILENO, text); }

}  // namespace TovraneConnector::Platform::Console
