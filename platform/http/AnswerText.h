#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace TovraneConnector::Platform::Http {

// The charset parameter of a Content-Type header value (name matched without regard to
// case); a value longer than two characters that is enclosed in double quotes loses them.
// nullopt when the header has no charset parameter.
std::optional<std::string> CharsetOf(std::string_view contentType);

// An answer body as UTF-8 text: decoded by the Content-Type's charset when it names one
// (raising InvalidCharacterSetFailure for a character set the text services lack), else by
// its byte-order mark (UTF-8, UTF-16 BE/LE, UTF-32 LE), else as UTF-8. Ill-formed sequences
// become U+FFFD.
std::string DecodeAnswerText(std::string_view contentType, std::string_view body);

}  // namespace TovraneConnector::Platform::Http
