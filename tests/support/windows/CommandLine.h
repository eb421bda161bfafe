#pragma once

#include <string>
#include <vector>

namespace TovraneConnector::Testing {

// The command line that CreateProcessW takes for `program` and `args` (UTF-8), each quoted so
// that the child's C runtime (or CommandLineToArgvW) gives it back unchanged.
std::wstring CommandLine(const std::wstring& program, const std::vector<std::string>& args);

}  // namespace TovraneConnector::Testing
