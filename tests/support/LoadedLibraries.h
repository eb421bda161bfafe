#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ConnectorProcess.h"

namespace TovraneConnector::Testing {

// Whether one of the file names starts with `prefix` ("libcurl", "icu"; any case).
bool NamesLibrary(const std::vector<std::string>& files, std::string_view prefix);

// Whether a shared library whose file name starts with `prefix` is loaded in this process:
// from /proc/self/maps on Linux, from the module list on Windows.
bool LibraryIsLoaded(std::string_view prefix);

// Runs a program as RunConnector does and hands back the file names (without folders) of the
// shared libraries it loaded, opened at run time included: from the dynamic loader's log on
// Linux, from the events of the child run under a debugger on Windows.
std::vector<std::string> LibrariesLoadedBy(const std::vector<std::string>& args,
                                           RunOptions options = {});

}  // namespace TovraneConnector::Testing
