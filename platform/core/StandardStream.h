#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the console's line writes need of the operating system: one implementation per system
// (StandardStream.cpp, windows/StandardStream.cpp), which also defines
// Console::PrepareStandardStreams.
namespace TovraneConnector::Platform::Console {

enum class StandardStream { Output, Error };

// Writes all of `data` to `stream` as it is, waiting while the stream takes no more for the
// moment. Nothing when every byte is written, else the system's reason for the failure.
std::optional<std::string> WriteAll(StandardStream stream, std::string_view data);

}  // namespace TovraneConnector::Platform::Console
