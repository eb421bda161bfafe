#include "platform/cli/Terminal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace TovraneConnector::Platform::Cli {
namespace {

// Puts `fd` in place of standard output for its lifetime. Nothing may print meanwhile.
class StdoutSwap {
 public:
  explicit StdoutSwap(int fd) : saved_(::dup(STDOUT_FILENO)) { ::dup2(fd, STDOUT_FILENO); }
  ~StdoutSwap() {
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
  }

 private:
  int saved_;
};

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

std::size_t WidthOnPipe() {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  std::size_t width = 0;
  {
    StdoutSwap swap(fds[1]);
    width = ScreenWidth();
  }
  ::close(fds[0]);
  ::close(fds[1]);
  return width;
}

TEST(ScreenWidthTest, FollowsTheTerminalAndFallsBackTo80) {
  EXPECT_EQ(WidthOnPipe(), 80u);
  const std::optional<std::size_t> wide = WidthOnTerminal(132);
  if (!wide) GTEST_SKIP() << "no pseudo-terminal on this machine";
  EXPECT_EQ(*wide, 132u);
  EXPECT_EQ(WidthOnTerminal(0), 80u);
}

}  // namespace
}  // namespace TovraneConnector::Platform::Cli
