#pragma once

#include <exception>
#include <iostream>
#include <optional>

// ---- The arguments and the output of a Windows probe: the part that differs.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// windows.h first: the shell header needs its types.
#include <shellapi.h>

#include <string>
#include <vector>

#include "tests/support/windows/WideText.h"
#endif

namespace TovraneConnector::Testing {

// The main function of a probe program that tests start under a chosen locale: runs
// `run(argc, argv)`, which returns the exit code or nullopt for a request it does not know
// (exit code 2), and turns a failure into exit code 1 with its text on standard error.
template <class Run>
int ProbeMain(int argc, char** argv, Run run) {
#ifdef _WIN32
  // A Windows program's narrow arguments pass through the ANSI code page, which follows the
  // very culture under test: the probe reads its UTF-16 command line as UTF-8 instead, and
  // writes its output bytes unchanged (no CR before each LF).
  _setmode(_fileno(stdout), _O_BINARY);
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) texts.push_back(Narrow(wide[i]));
  LocalFree(wide);
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  argc = count;
  argv = pointers.data();
#endif
  // ---- End of the part that differs.
  try {
    if (const std::optional<int> code = run(argc, argv)) return *code;
    std::cerr << "unknown probe request\n";
    return 2;
  } catch (const std::exception& failure) {
    std::cerr << failure.what() << '\n';
    return 1;
  }
}

}  // namespace TovraneConnector::Testing
