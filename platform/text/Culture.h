#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text services that follow the current culture, ICU's default locale. On Linux the
// connector never sets that default: ICU takes it from the environment (LC_ALL, LC_MESSAGES,
// LANG). On Windows the loader of the ICU libraries sets it from the user's culture
// (GetUserDefaultLocaleName) before any other ICU call. ICU is loaded on the first call that
// needs it, never at start-up.
namespace TovraneConnector::Platform::Culture {

// The current culture's prefix test: whether `text` begins with `prefix` under the
// culture's comparison rules. Texts whose first character is printable ASCII are decided
// without loading ICU.
bool StartsWith(std::string_view text, std::string_view prefix);

// `text` lower-cased by the current culture's casing rules.
std::string ToLower(std::string_view text);

// The decimal text of `value`: ASCII digits, led by the current culture's negative sign
// when the value is negative.
std::string FormatInt32(int32_t value);

}  // namespace TovraneConnector::Platform::Culture
