#include "platform/text/Icu.h"

#include <unicode/utypes.h>
#include <unicode/uvernum.h>

#include <bit>
#include <string>

#include "platform/core/SharedLibrary.h"
#include "platform/core/Utf.h"

namespace TovraneConnector::Platform::Icu {

namespace {

// The sonames of the ICU version whose headers this build was made with.
const SharedLibrary& Open(Library library) {
  if (library == Library::Common) {
    static const SharedLibrary common("libicuuc.so." U_ICU_VERSION_SHORT);
    return common;
  }
  static const SharedLibrary i18n("libicui18n.so." U_ICU_VERSION_SHORT);
  return i18n;
}

}  // namespace

void* Resolve(Library library, const char* versionedName) {
  return Open(library).Symbol(versionedName);
}

std::string ErrorName(int status) {
  static const auto errorName = TOVRANE_ICU_FUNCTION(Library::Common, u_errorName);
  return errorName(static_cast<UErrorCode>(status));
}

std::u16string ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (char32_t c : DecodeUtf8(utf8)) {
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
  }
  return out;
}

std::string FromUtf16(std::u16string_view utf16) {
  return Utf16ToUtf8(std::string_view(reinterpret_cast<const char*>(utf16.data()),
                                      utf16.size() * sizeof(char16_t)),
                     std::endian::native == std::endian::big);
}

}  // namespace TovraneConnector::Platform::Icu
