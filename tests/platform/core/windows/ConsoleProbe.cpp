// Started by the tests on a console of their own: makes the console's screen its standard
// output and error, then writes a line and a screen as the connector does.
#include <windows.h>

#include "platform/core/Console.h"

int main() {
  const HANDLE screen =
      ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (screen == INVALID_HANDLE_VALUE) return 2;
  ::SetStdHandle(STD_OUTPUT_HANDLE, screen);
  ::SetStdHandle(STD_ERROR_HANDLE, screen);
  using namespace TovraneConnector::Platform::Console;
  PrepareStandardStreams();
  WriteLine("Line: gr\xC3\xBC\xC3\x9F \xD0\x96");
  WriteError("Verb '\xC3\xA9' is not recognized.\r\n");
  return 0;
}
