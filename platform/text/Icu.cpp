/*
 * Turns ICU status codes into their names through a function looked up at run time, and passes
 * text conversions on to the Utf routines.
 */
#include "platform/text/Icu.h"

#include <unicode/utypes.h>

#include <bit>
#include <string>

#include "platform/core/Utf.h"

namespace TovraneConnector::Platform::Icu {

std::string ErrorName(int status) {
  // Looked up once; a lookup that raises leaves the static unset, so the next call tries again.
  static const auto errorName = TOVRANE_ICU_FUNCTION(Library::Common, u_errorName);
  return errorName(static_cast<UErrorCode>(status));
}

std::u16string ToUtf16(std::string_view utf8) { return Utf8ToUtf16(utf8); }

std::string FromUtf16(std::u16string_view utf16) {
  return Utf16ToUtf8(std::string_view(reinterpret_cast<const char*>(utf16.data()),
                                      utf16.size() * sizeof(char16_t)),
                     std::endian::native == std::endian::big);
}

}  // namespace TovraneConnector::Platform::Icu
