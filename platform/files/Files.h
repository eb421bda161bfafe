#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/PageBuffer.h"

namespace TovraneConnector::Platform::Files {

// The largest file that ReadAllBytes reads.
inline constexpr int64_t kMaxReadBytes = 2'147'483'591;

// The full path that the functions below test and open for `path`: a relative path is taken
// from the working directory, and the "." and ".." segments are then resolved as text, before
// the file system is asked anything, so "missing/../a.txt" names a.txt in the working
// directory even though no folder "missing" exists. A trailing separator is kept. Nothing
// when the path is empty or holds a NUL character, or the working directory cannot be found.
std::optional<std::string> FullPath(std::string_view path);

// Whether `path` names an existing file. False, never a failure, for an empty path, a
// directory, a path whose full path ends in "/" or "\", a path that cannot be examined at
// all, and on Windows a device (a reserved name such as CON or NUL in any folder and with any
// extension, or a "\\?\" or "\\.\" path that leads to no drive, share or volume).
bool FileExists(std::string_view path);

// The whole file named by the full path of `path` as UTF-8 text: decoded by its byte-order
// mark (UTF-8, UTF-16 LE/BE, UTF-32 LE/BE), else as UTF-8; the mark is not part of the text;
// invalid sequences become U+FFFD. Raises FileAccessFailure with the system's message, and
// `path` as given, when the file cannot be read.
std::string ReadAllText(std::string_view path);

// The whole file named by the full path of `path` as bytes. A file reported empty, or whose
// size the file system does not know (Linux's /proc and /sys), is read to its end. Raises
// FileAccessFailure when the file cannot be opened or read, is longer than kMaxReadBytes, or
// changes its size while it is read.
PageBuffer ReadAllBytes(std::string_view path);

}  // namespace TovraneConnector::Platform::Files
