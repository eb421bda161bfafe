// Icu::Resolve on Windows: the system's own ICU where Windows ships one, else the DLLs of
// this build's ICU version beside the .exe; the user's culture is made ICU's default before
// any ICU function is used.
#include "platform/text/Icu.h"

#include <windows.h>

#include <unicode/uloc.h>
#include <unicode/uvernum.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Failure.h"
#include "platform/core/SharedLibrary.h"
#include "platform/core/windows/SystemText.h"

namespace TovraneConnector::Platform::Icu {

namespace {

// Windows 10 1903 and later hold ICU in one system DLL whose functions carry no version
// suffix (u_errorName, not u_errorName_72).
constexpr const char* kSystemIcu = "icu.dll";
constexpr std::string_view kVersionSuffix = TOVRANE_ICU_STRINGIZE(U_ICU_VERSION_SUFFIX);

class IcuLibraries {
 public:
  IcuLibraries() : system_(OpenSystemIcu()) { SetDefaultCulture(); }

  void* Resolve(Library library, const char* versionedName) const {
    if (system_) {
      std::string_view name(versionedName);
      if (name.ends_with(kVersionSuffix)) name.remove_suffix(kVersionSuffix.size());
      return system_->Symbol(std::string(name).c_str());
    }
    return Shipped(library).Symbol(versionedName);
  }

 private:
  static std::unique_ptr<SharedLibrary> OpenSystemIcu() {
    try {
      return std::make_unique<SharedLibrary>(kSystemIcu);
    } catch (const Failure&) {
      return nullptr;
    }
  }

  // The DLLs built with this program's ICU headers, shipped in the .exe's folder.
  static const SharedLibrary& Shipped(Library library) {
    if (library == Library::Common) {
      static const SharedLibrary common("icuuc" U_ICU_VERSION_SHORT ".dll");
      return common;
    }
    static const SharedLibrary i18n("icuin" U_ICU_VERSION_SHORT ".dll");
    return i18n;
  }

  // ICU's default locale from the user's culture (a language tag such as "de-CH"). Where the
  // system gives none, ICU keeps the default it finds itself.
  void SetDefaultCulture() const {
    wchar_t tag[LOCALE_NAME_MAX_LENGTH];
    if (::GetUserDefaultLocaleName(tag, LOCALE_NAME_MAX_LENGTH) == 0) return;
    const auto forLanguageTag = reinterpret_cast<decltype(&uloc_forLanguageTag)>(
        Resolve(Library::Common, TOVRANE_ICU_STRINGIZE(uloc_forLanguageTag)));
    const auto setDefault = reinterpret_cast<decltype(&uloc_setDefault)>(
        Resolve(Library::Common, TOVRANE_ICU_STRINGIZE(uloc_setDefault)));
    char locale[ULOC_FULLNAME_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    forLanguageTag(Windows::FromWide(tag).c_str(), locale, ULOC_FULLNAME_CAPACITY, nullptr,
                   &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING) return;
    setDefault(locale, &status);
  }

  std::unique_ptr<SharedLibrary> system_;
};

}  // namespace

void* Resolve(Library library, const char* versionedName) {
  static const IcuLibraries libraries;
  return libraries.Resolve(library, versionedName);
}

}  // namespace TovraneConnector::Platform::Icu
