// Icu::Resolve: where ICU's functions come from, the part of Icu.h that differs per system.
#include "platform/text/Icu.h"

#include <unicode/uvernum.h>

#include "platform/core/SharedLibrary.h"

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

}  // namespace TovraneConnector::Platform::Icu
