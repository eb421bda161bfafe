#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/support/ConnectorProcess.h"

// The Windows pieces of the child-process helper that other parts of the test support use.
namespace TovraneConnector::Testing {

// The command line that CreateProcessW takes for `program` and `args` (UTF-8), each quoted so
// that the child's C runtime (or CommandLineToArgvW) gives it back unchanged.
std::wstring CommandLine(const std::wstring& program, const std::vector<std::string>& args);

// RunConnector, with the child run under this thread as its debugger where `loaded` is set:
// it is called with the full path of each library that the child loads, in order.
RunResult RunDebugged(const std::vector<std::string>& args, const RunOptions& options,
                      const std::function<void(const std::string&)>& loaded);

}  // namespace TovraneConnector::Testing
