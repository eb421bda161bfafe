#pragma once

#include <string>
#include <string_view>

// Access to ICU for the text services of this folder. ICU is not linked: its libraries are
// opened on the first call that needs them, so a run that never needs culture data or a
// legacy character set never loads them. Only sources of platform/text include this header.
namespace TovraneConnector::Platform::Icu {

enum class Library { Common, I18n };

// The address of the ICU function `versionedName` (the name as ICU's headers spell it, with
// the version suffix), opening the library first if needed. Raises Failure when the library
// or the function cannot be found.
void* Resolve(Library library, const char* versionedName);

// ICU's name of an error code (a UErrorCode).
std::string ErrorName(int status);

// UTF-8 as UTF-16 code units (ICU's strings); ill-formed sequences become U+FFFD.
std::u16string ToUtf16(std::string_view utf8);

// UTF-16 code units as UTF-8; unpaired surrogates become U+FFFD.
std::string FromUtf16(std::u16string_view utf16);

}  // namespace TovraneConnector::Platform::Icu

#define TOVRANE_ICU_STRINGIZE_(x) #x
#define TOVRANE_ICU_STRINGIZE(x) TOVRANE_ICU_STRINGIZE_(x)

// The ICU function `function` of `library`, typed as ICU's header declares it. `function` is
// written as in ICU's documentation (ucol_open); the headers' renaming macros turn it into the
// versioned name both for the type and for the symbol looked up.
#define TOVRANE_ICU_FUNCTION(library, function) \
  reinterpret_cast<decltype(&function)>(        \
      ::TovraneConnector::Platform::Icu::Resolve(library, TOVRANE_ICU_STRINGIZE(function)))
