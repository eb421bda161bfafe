#pragma once

#include <exception>
#include <iostream>
#include <optional>

namespace TovraneConnector::Testing {

// The main function of a probe program that tests start under a chosen locale: runs
// `run(argc, argv)`, which returns the exit code or nullopt for a request it does not know
// (exit code 2), and turns a failure into exit code 1 with its text on standard error.
template <class Run>
int ProbeMain(int argc, char** argv, Run run) {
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
