#pragma once

#include <string>
#include <string_view>

namespace TovraneConnector {

// The JSON text of the failure answer of a command's guarded work: a Result with code 1,
// success false, result null and the message "Tovrane Error: " followed by `failureText`.
std::string FailureResultText(std::string_view failureText);

}  // namespace TovraneConnector
