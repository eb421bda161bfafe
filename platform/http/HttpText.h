#pragma once

#include <string>
#include <string_view>

// Small text helpers shared by the bodies and the client of this folder.
namespace TovraneConnector::Platform::Http {

// Whether `a` and `b` are equal when ASCII letters are compared without regard to case (how
// HTTP compares header and parameter names).
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Appends `byte` as a percent sign and two upper-case hexadecimal digits.
void AppendPercentEscape(std::string& out, char byte);

}  // namespace TovraneConnector::Platform::Http
