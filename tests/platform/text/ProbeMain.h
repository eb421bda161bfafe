#pragma once

#include <exception>
#include <iostream>

namespace TovraneConnector::Testing {

// The main function of a probe program that tests start under a chosen locale: runs `run`,
// which returns the exit code, and turns a failure into exit code 1 with its text on
// standard error.
template <class Run>
int ProbeMain(Run run) {
  try {
    return run();
  } catch (const std::exception& failure) {
    std::cerr << failure.what() << '\n';
    return 1;
  }
}

}  // namespace TovraneConnector::Testing
