#include "platform/files/Files.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Failure.h"
#include "platform/core/PageBuffer.h"
#include "platform/core/Utf.h"

namespace TovraneConnector::Platform::Files {

namespace {

[[noreturn]] void RaiseAccessFailure(std::string_view path, std::string_view reason) {
  std::string message = "Cannot read file \"";
  message.append(path).append("\": ").append(reason);
  throw FileAccessFailure(message);
}

[[noreturn]] void RaiseSystemFailure(std::string_view path, int error) {
  if (error == EAGAIN || error == EWOULDBLOCK) {
    RaiseAccessFailure(path, "the file is in use by another process");
  }
  RaiseAccessFailure(path, std::strerror(error));
}

// `path` as a C string, or nothing when it holds a NUL character (which would silently cut
// the path short and name another file).
std::optional<std::string> SystemPath(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return std::nullopt;
  return std::string(path);
}

// Owns an open descriptor; closing it also ends any lease taken on it.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { ::close(fd_); }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Keeps writers out while the file is read. A read lease is refused (EAGAIN) while any
// process holds the file open for writing, and while it is held a process that opens the file
// for writing waits until the descriptor is closed. Only the file's owner or a process with
// CAP_LEASE may take one, and some file systems offer none; the read then goes ahead without
// the check, as the system gives no other way to see other processes' writers.
void ShareWithReadersOnly(int fd, std::string_view path) {
#if defined(F_SETLEASE) && defined(F_SETSIG)
  // A breaking lease is announced by a signal, SIGIO unless told otherwise, whose default
  // action ends the process. SIGURG is ignored by default.
  if (::fcntl(fd, F_SETSIG, SIGURG) != 0) return;
  if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) return;
  if (errno == EAGAIN) RaiseSystemFailure(path, EAGAIN);
#else
  (void)fd;
  (void)path;
#endif
}

// Reads up to `size` bytes into `out`; the number read, short only at the end of the file.
size_t ReadUpTo(int fd, char* out, size_t size, std::string_view path) {
  size_t filled = 0;
  while (filled < size) {
    const ssize_t got = ::read(fd, out + filled, size - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      RaiseSystemFailure(path, errno);
    }
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  return filled;
}

PageBuffer ReadWholeFile(std::string_view path) {
  const std::optional<std::string> systemPath = SystemPath(path);
  if (!systemPath) {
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

  // O_NONBLOCK: a FIFO does not wait for a writer and a write lease held elsewhere fails the
  // open instead of stalling it. Reads of a regular file are not affected.
  int fd;
  do {
    fd = ::open(systemPath->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) RaiseSystemFailure(path, errno);
  const Descriptor file(fd);

  struct stat status;
  if (::fstat(file.get(), &status) != 0) RaiseSystemFailure(path, errno);
  if (S_ISDIR(status.st_mode)) RaiseSystemFailure(path, EISDIR);
  if (!S_ISREG(status.st_mode)) RaiseAccessFailure(path, "not a regular file");
  if (status.st_size > kMaxReadBytes) {
    RaiseAccessFailure(path, "the file is longer than " + std::to_string(kMaxReadBytes) + " bytes");
  }
  ShareWithReadersOnly(file.get(), path);

  // One buffer of the file's exact size; the bytes are read straight into it.
  const size_t size = static_cast<size_t>(status.st_size);
  PageBuffer bytes(size);
  char extra;
  if (ReadUpTo(file.get(), bytes.data(), size, path) != size ||
      ReadUpTo(file.get(), &extra, 1, path) != 0) {
    // Another process resized the file during the read; the bytes would be a torn copy.
    RaiseAccessFailure(path, "the file changed while it was being read");
  }
  return bytes;
}

}  // namespace

bool FileExists(std::string_view path) {
  // Made a full path, a relative path keeps its last character, so a trailing separator can
  // be tested on the path as given. "\" counts as a separator for paths written for Windows.
  if (path.empty() || path.back() == '/' || path.back() == '\\') return false;
  const std::optional<std::string> systemPath = SystemPath(path);
  if (!systemPath) return false;
  struct stat status;
  return ::stat(systemPath->c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string ReadAllText(std::string_view path) {
  const PageBuffer buffer = ReadWholeFile(path);
  const std::string_view bytes = buffer.view();
  if (const std::optional<UnicodeForm> form = FormOfByteOrderMark(bytes)) {
    return UnicodeToUtf8(*form, bytes);
  }
  return SanitizeUtf8(bytes);
}

PageBuffer ReadAllBytes(std::string_view path) { return ReadWholeFile(path); }

}  // namespace TovraneConnector::Platform::Files
