// A child process for the tests of the child-process helper: each request shows one
// property of the run on its own.
//
//   cli_child_probe streams         "out\r\n" on standard output, "err" on standard error,
//                                   exit code 3
//   cli_child_probe flood           1 MiB on each stream, 64 KiB at a time, alternately
//   cli_child_probe show NAME...    each variable's value ("unset" where there is none), then
//                                   marker.txt of the working directory, split by "|"
//   cli_child_probe args ARG...     each argument followed by a NUL
//   cli_child_probe kill            ends by SIGKILL (POSIX only)

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "tests/platform/text/ProbeMain.h"

namespace {

std::optional<int> Run(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "streams") {
    std::cout << "out\r\n" << std::flush;
    std::cerr << "err" << std::flush;
    return 3;
  }
  if (mode == "flood") {
    const std::string block(65536, '\0');
    for (int i = 0; i < 16; ++i) {
      std::cout.write(block.data(), static_cast<std::streamsize>(block.size())).flush();
      std::cerr.write(block.data(), static_cast<std::streamsize>(block.size())).flush();
    }
    return 0;
  }
  if (mode == "show") {
    for (int i = 2; i < argc; ++i) {
      const char* value = std::getenv(argv[i]);
      std::cout << (value != nullptr ? value : "unset") << '|';
    }
    std::ostringstream marker;
    marker << std::ifstream("marker.txt", std::ios::binary).rdbuf();
    std::cout << marker.str();
    return 0;
  }
  if (mode == "args") {
    for (int i = 2; i < argc; ++i) std::cout << argv[i] << '\0';
    return 0;
  }
#ifndef _WIN32
  if (mode == "kill") {
    std::raise(SIGKILL);
  }
#endif
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) { return TovraneConnector::Testing::ProbeMain(argc, argv, Run); }
