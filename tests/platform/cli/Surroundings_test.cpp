#include "platform/cli/Surroundings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

// ---- Standard output swapped for a pipe or a terminal: the part that differs between POSIX
// (a pseudo-terminal) and Windows (a console screen buffer).
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace TovraneConnector::Platform::Cli {
namespace {

#ifdef _WIN32
int Dup(int fd) { return ::_dup(fd); }
void Dup2(int from, int to) { ::_dup2(from, to); }
void Close(int fd) { ::_close(fd); }
int MakePipe(int fds[2]) { return ::_pipe(fds, 4096, _O_BINARY); }
constexpr int kStdout = 1;
#else
int Dup(int fd) { return ::dup(fd); }
void Dup2(int from, int to) { ::dup2(from, to); }
void Close(int fd) { ::close(fd); }
int MakePipe(int fds[2]) { return ::pipe(fds); }
constexpr int kStdout = STDOUT_FILENO;
#endif

// Puts `fd` in place of standard output for its lifetime (on Windows the standard handle
// follows, as the C runtime sets it). Nothing may print meanwhile.
class StdoutSwap {
 public:
  explicit StdoutSwap(int fd) : saved_(Dup(kStdout)) { Dup2(fd, kStdout); }
  ~StdoutSwap() {
    Dup2(saved_, kStdout);
    Close(saved_);
  }

 private:
  int saved_;
};

#ifdef _WIN32
// The width seen with standard output on a console screen buffer `columns` wide; absent when
// this process can have no console.
std::optional<std::size_t> WidthOnTerminal(unsigned short columns) {
  AllocConsole();  // fails harmlessly where the process has a console already
  const HANDLE buffer =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (buffer == INVALID_HANDLE_VALUE) return std::nullopt;
  const SHORT width = static_cast<SHORT>(columns);
  const SMALL_RECT window{0, 0, static_cast<SHORT>(width - 1), 23};
  if (!SetConsoleScreenBufferSize(buffer, COORD{width, 300}) ||
      !SetConsoleWindowInfo(buffer, TRUE, &window)) {
    CloseHandle(buffer);
    return std::nullopt;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(buffer), _O_WRONLY);
  std::optional<std::size_t> seen;
  {
    StdoutSwap swap(fd);
    seen = ScreenWidth();
  }
  Close(fd);
  return seen;
}
#else
// The width seen with standard output on a pseudo-terminal of `columns` columns; absent when
// the machine offers no pseudo-terminal.
std::optional<std::size_t> WidthOnTerminal(unsigned short columns) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) return std::nullopt;
  std::optional<std::size_t> width;
  if (::grantpt(master) == 0 && ::unlockpt(master) == 0) {
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    if (slave >= 0) {
      struct winsize size {};
      size.ws_col = columns;
      size.ws_row = 24;
      ::ioctl(slave, TIOCSWINSZ, &size);
      {
        StdoutSwap swap(slave);
        width = ScreenWidth();
      }
      ::close(slave);
    }
  }
  ::close(master);
  return width;
}
#endif
// ---- End of the part that differs.

std::size_t WidthOnPipe() {
  int fds[2];
  EXPECT_EQ(MakePipe(fds), 0);
  std::size_t width = 0;
  {
    StdoutSwap swap(fds[1]);
    width = ScreenWidth();
  }
  Close(fds[0]);
  Close(fds[1]);
  return width;
}

TEST(ScreenWidthTest, FollowsTheTerminalAndFallsBackTo80) {
  EXPECT_EQ(WidthOnPipe(), 80u);
  const std::optional<std::size_t> wide = WidthOnTerminal(132);
  if (!wide) {
    GTEST_SKIP() << "no terminal for this process: no pseudo-terminal, or a console whose "
                    "screen buffer cannot be sized (wine's console without a terminal)";
  }
  EXPECT_EQ(*wide, 132u);
#ifndef _WIN32
  // A terminal that reports no width; a console always has one.
  EXPECT_EQ(WidthOnTerminal(0), 80u);
#endif
}

}  // namespace
}  // namespace TovraneConnector::Platform::Cli
