#pragma once

#include <string_view>

namespace TovraneConnector::Platform::Console {

// Writes `text` and CR LF to standard output in one write, without newline translation,
// and flushes. Raises FileAccessFailure when the write fails.
void WriteLine(std::string_view text);

// Writes `text` as it is to standard error and flushes (the parser's screens).
void WriteError(std::string_view text);

}  // namespace TovraneConnector::Platform::Console
