#pragma once

#include <string_view>

// Culture-independent text services on UTF-8 texts. White space here is the fixed set of
// the 25 characters of the Unicode White_Space property: U+0009 to U+000D, U+0020, U+0085,
// U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F and U+3000. Bytes that
// are not valid UTF-8 are never white space.
namespace TovraneConnector::Platform::Text {

// `text` without the white space at both of its ends (a view into `text`); a text of white
// space only trims to the empty text.
std::string_view Trim(std::string_view text);

// Whether `text` is empty or holds white space only.
bool IsWhiteSpaceOnly(std::string_view text);

}  // namespace TovraneConnector::Platform::Text
