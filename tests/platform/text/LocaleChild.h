#pragma once

// Helpers for tests of culture-dependent behaviour. ICU reads the default locale once per
// process, so each culture is checked in a child process (a small probe program) started
// with the locale in its environment.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ConnectorProcess.h"
#include "tests/support/HostProgram.h"
#include "tests/support/Wine.h"

namespace TovraneConnector::Testing {

// The name under which wine takes `locale` with the same culture and UTF-8 arguments: wine
// knows glibc's az_AZ as az_AZ@latin, and reads arguments as ASCII under C (whose culture
// it takes as en-US, as under C.UTF-8).
inline std::string WineLocale(const std::string& locale) {
  if (locale == "az_AZ.UTF-8") return "az_AZ.UTF-8@latin";
  if (locale == "C") return "C.UTF-8";
  return locale;
}

// Runs `probe` with `args` under `locale` (LC_ALL; the other locale variables removed),
// expects it to succeed and returns what it printed.
inline std::string RunUnderLocale(const std::string& probe, const std::string& locale,
                                  const std::vector<std::string>& args) {
  RunResult run;
  if (UnderWine()) {
    // A program that a wine program starts takes its culture from the Linux locale of the
    // one that started it, whatever its own environment says: the probe is started from the
    // Linux side instead, by wine under the locale, with the locales the build compiled (wine
    // follows the culture, and reads the arguments' bytes, only by a locale that glibc has).
    std::vector<std::string> command = {"env", "-u", "LANG", "-u", "LANGUAGE", "-u", "LC_MESSAGES"};
#ifdef TOVRANE_LOCALE_DIR
    command.push_back("LOCPATH=" TOVRANE_LOCALE_DIR);
#endif
    command.push_back("LC_ALL=" + WineLocale(locale));
    command.push_back("wine");
    command.push_back(HostPath(probe));
    command.insert(command.end(), args.begin(), args.end());
    run = RunHostProgram(command);
  } else {
    RunOptions options;
    options.executable = probe;
    options.environment = {{"LANG", std::nullopt},
                           {"LANGUAGE", std::nullopt},
                           {"LC_MESSAGES", std::nullopt},
                           {"LC_ALL", locale}};
    run = RunConnector(args, options);
  }
  EXPECT_EQ(run.exitCode, 0) << run.stderrBytes;
  return run.stdoutBytes;
}

}  // namespace TovraneConnector::Testing
