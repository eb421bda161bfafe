#include <string>
#include <vector>

#include "commands/Program.h"

#ifdef _WIN32
// Windows: the arguments arrive in UTF-16 (wmain, linked with -municode) and are handed on in
// UTF-8, as the Linux build receives them.
#include "platform/core/windows/SystemText.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  args.reserve(argc > 1 ? static_cast<size_t>(argc - 1) : 0);
  for (int i = 1; i < argc; ++i) {
    args.push_back(TovraneConnector::Platform::Windows::FromWide(argv[i]));
  }
  return TovraneConnector::Program::Main(args);
}
#else
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return TovraneConnector::Program::Main(args);
}
#endif
