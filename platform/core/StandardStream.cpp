#include "platform/core/StandardStream.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <poll.h>
#include <unistd.h>

#include "platform/core/Console.h"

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

}  // namespace

void PrepareStandardStreams() {
  // A write to a pipe whose reader has gone then fails with EPIPE.
  std::signal(SIGPIPE, SIG_IGN);
}

// Short writes and interruptions are retried, and a non-blocking stream that is full is
// waited for (a host may hand over such a pipe, and its flag is shared with the host, so it
// is not changed here).
std::optional<std::string> WriteAll(StandardStream stream, std::string_view data) {
  const int fd = stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitUntilWritable(fd)) continue;
      return std::strerror(errno);
    }
    data.remove_prefix(static_cast<size_t>(written));
  }
  return std::nullopt;
}

}  // namespace TovraneConnector::Platform::Console
