#include "platform/cli/Surroundings.h"

#include <windows.h>

namespace TovraneConnector::Platform::Cli {

namespace {
constexpr std::size_t kDefaultWidth = 80;
}

std::size_t ScreenWidth() {
  // Fails when standard output is redirected to a file or a pipe: no console to lay out for.
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(::GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
    return kDefaultWidth;
  }
  const int width = info.srWindow.Right - info.srWindow.Left + 1;
  return width > 0 ? static_cast<std::size_t>(width) : kDefaultWidth;
}

int CurrentLocalYear() {
  SYSTEMTIME local;
  ::GetLocalTime(&local);
  return local.wYear;
}

}  // namespace TovraneConnector::Platform::Cli
