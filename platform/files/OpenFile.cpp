#include "platform/files/OpenFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

#include "platform/files/Files.h"

namespace TovraneConnector::Platform::Files {

namespace {

[[noreturn]] void RaiseSystemFailure(std::string_view path, int error) {
  if (error == EAGAIN || error == EWOULDBLOCK) {
    RaiseAccessFailure(path, "the file is in use by another process");
  }
  RaiseAccessFailure(path, std::strerror(error));
}

// Appends the segments of `text` to `segments`, resolving "." and ".." as text: ".." drops
// the segment before it (none above the root), whether or not that names a folder.
void AddSegments(std::string_view text, std::vector<std::string_view>& segments) {
  while (!text.empty()) {
    const size_t end = std::min(text.find('/'), text.size());
    const std::string_view segment = text.substr(0, end);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

// The full path of `path` with `workingDirectory` as the start of a relative path.
std::string ResolveFullPath(std::string_view workingDirectory, std::string_view path) {
  std::vector<std::string_view> segments;
  if (!path.starts_with('/')) AddSegments(workingDirectory, segments);
  AddSegments(path, segments);
  std::string full;
  for (const std::string_view segment : segments) full.append("/").append(segment);
  if (full.empty() || path.ends_with('/')) full.push_back('/');
  return full;
}

// The full path of `path`, or nothing with errno set for an empty path, which names nothing,
// and when the working directory cannot be had for a relative path.
std::optional<std::string> FullPathOrError(std::string_view path) {
  if (path.empty()) {
    errno = ENOENT;
    return std::nullopt;
  }
  if (path.starts_with('/')) return ResolveFullPath("", path);
  std::error_code error;
  const std::filesystem::path workingDirectory = std::filesystem::current_path(error);
  if (error) {
    errno = error.value();
    return std::nullopt;
  }
  return ResolveFullPath(workingDirectory.native(), path);
}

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

// Whether the file system reports the file's real size. Linux's process and kernel-object file
// systems (/proc, /sys) report 0 or a page size for files whose bytes are made as they are
// read.
bool SizeIsReported(int fd) {
#if defined(__linux__)
  struct statfs system;
  if (::fstatfs(fd, &system) == 0 &&
      (system.f_type == PROC_SUPER_MAGIC || system.f_type == SYSFS_MAGIC)) {
    return false;
  }
#else
  (void)fd;
#endif
  return true;
}

}  // namespace

std::optional<std::string> FullPath(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return std::nullopt;
  return FullPathOrError(path);
}

bool FileExists(std::string_view path) {
  const std::optional<std::string> fullPath = FullPath(path);
  // "\" counts as a separator too, for paths written for Windows.
  if (!fullPath || fullPath->ends_with('/') || fullPath->ends_with('\\')) return false;
  struct stat status;
  return ::stat(fullPath->c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

OpenFile::OpenFile(std::string_view path) : path_(path) {
  const std::optional<std::string> fullPath = FullPathOrError(path);
  if (!fullPath) RaiseSystemFailure(path, errno);

  // O_NONBLOCK: a FIFO does not wait for a writer and a write lease held elsewhere fails the
  // open instead of stalling it. Reads of a regular file are not affected.
  int fd;
  do {
    fd = ::open(fullPath->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) RaiseSystemFailure(path, errno);
  handle_ = fd;
  // The destructor does not run for an object whose constructor fails.
  try {
    struct stat status;
    if (::fstat(fd, &status) != 0) RaiseSystemFailure(path, errno);
    if (S_ISDIR(status.st_mode)) RaiseSystemFailure(path, EISDIR);
    if (!S_ISREG(status.st_mode)) RaiseAccessFailure(path, "not a regular file");
    if (SizeIsReported(fd)) reportedSize_ = static_cast<uint64_t>(status.st_size);
    ShareWithReadersOnly(fd, path);
  } catch (...) {
    ::close(fd);
    throw;
  }
}

// Closing the descriptor also ends the lease taken on it.
OpenFile::~OpenFile() { ::close(static_cast<int>(handle_)); }

size_t OpenFile::Read(char* out, size_t size) {
  size_t filled = 0;
  while (filled < size) {
    const ssize_t got = ::read(static_cast<int>(handle_), out + filled, size - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      RaiseSystemFailure(path_, errno);
    }
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  return filled;
}

}  // namespace TovraneConnector::Platform::Files
