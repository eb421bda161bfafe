#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/PageBuffer.h"

namespace TovraneConnector::Platform::Files {

// The largest file that ReadAllBytes reads.
inline constexpr int64_t kMaxReadBytes = 2'147'483'591;

// Whether `path` names an existing file. False, never a failure, for an empty path, a
// directory, a path ending in "/" or "\" (after it is made a full path from the working
// directory), and a path that cannot be examined at all.
bool FileExists(std::string_view path);

// The whole file as UTF-8 text: decoded by its byte-order mark (UTF-8, UTF-16 LE/BE,
// UTF-32 LE/BE), else as UTF-8; the mark is not part of the text; invalid sequences become
// U+FFFD. Raises FileAccessFailure with the system's message when the file cannot be read.
std::string ReadAllText(std::string_view path);

// The whole file as bytes. Raises FileAccessFailure when the file cannot be opened or read
// or is longer than kMaxReadBytes.
PageBuffer ReadAllBytes(std::string_view path);

}  // namespace TovraneConnector::Platform::Files
