#pragma once

#include <string>
#include <string_view>

// A text helper shared by the bodies and the addresses of this folder.
namespace TovraneConnector::Platform::Http {

// Appends `byte` as a percent sign and two upper-case hexadecimal digits.
void AppendPercentEscape(std::string& out, char byte);

}  // namespace TovraneConnector::Platform::Http
