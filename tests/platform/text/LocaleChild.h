#pragma once

// Helpers for tests of culture-dependent behaviour. ICU reads the default locale once per
// process, so each culture is checked in a child process (a small probe program) started
// with the locale in its environment.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ConnectorProcess.h"

namespace TovraneConnector::Testing {

// Runs `probe` with `args` under `locale` (LC_ALL; the other locale variables removed),
// expects it to succeed and returns what it printed.
inline std::string RunUnderLocale(const std::string& probe, const std::string& locale,
                                  const std::vector<std::string>& args) {
  RunOptions options;
  options.executable = probe;
  options.environment = {{"LANG", std::nullopt},
                         {"LANGUAGE", std::nullopt},
                         {"LC_MESSAGES", std::nullopt},
                         {"LC_ALL", locale}};
  const RunResult run = RunConnector(args, options);
  EXPECT_EQ(run.exitCode, 0) << run.stderrBytes;
  return run.stdoutBytes;
}

}  // namespace TovraneConnector::Testing
