#include "platform/cli/Surroundings.h"

#include <ctime>

#include <sys/ioctl.h>
#include <unistd.h>

namespace TovraneConnector::Platform::Cli {

namespace {
constexpr std::size_t kDefaultWidth = 80;
}

std::size_t ScreenWidth() {
  if (::isatty(STDOUT_FILENO) != 1) return kDefaultWidth;
  struct winsize size {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return kDefaultWidth;
  return size.ws_col;
}

int CurrentLocalYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&now, &local) == nullptr) ::gmtime_r(&now, &local);
  return local.tm_year + 1900;
}

}  // namespace TovraneConnector::Platform::Cli
