#pragma once

#include <string_view>

namespace TovraneConnector::Testing {

// Whether a shared library whose file name starts with `prefix` ("libcurl", "icu"; any case)
// is loaded in this process: from /proc/self/maps on Linux, from the module list on Windows.
bool LibraryIsLoaded(std::string_view prefix);

}  // namespace TovraneConnector::Testing
