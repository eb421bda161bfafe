#include "platform/core/Console.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include <poll.h>
#include <unistd.h>

#include "platform/core/Failure.h"

namespace TovraneConnector::Platform::Console {

namespace {

// Waits until `fd` takes more bytes, or has an error that the next write then reports.
bool WaitUntilWritable(int fd) {
  struct pollfd entry = {fd, POLLOUT, 0};
  while (::poll(&entry, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Writes all of `data` to `fd`, retrying short writes and interruptions, and waiting while a
// non-blocking stream is full (a host may hand over such a pipe, and its flag is shared with
// the host, so it is not changed here).
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitUntilWritable(fd)) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

void PrepareStandardStreams() {
  // A write to a pipe whose reader has gone then fails with EPIPE.
  std::signal(SIGPIPE, SIG_IGN);
}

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
