/*
 * Converts host names with ICU's UTS #46 functions, which are looked up at run time into one
 * shared table. The first conversion fills the table and opens the converter that later ones
 * reuse. A name that breaks the rules gives nullopt, while a failure of ICU itself is raised.
 */
#include "platform/text/Idn.h"

#include <unicode/uidna.h>

#include <cstdint>
#include <limits>
#include <memory>

#include "platform/core/Failure.h"
#include "platform/text/Icu.h"

namespace TovraneConnector::Platform::Idn {

namespace {

using Icu::Library;

struct IdnaApi {
  decltype(&uidna_openUTS46) open = TOVRANE_ICU_FUNCTION(Library::Common, uidna_openUTS46);
  decltype(&uidna_close) close = TOVRANE_ICU_FUNCTION(Library::Common, uidna_close);
  decltype(&uidna_nameToASCII_UTF8) nameToAscii =
      TOVRANE_ICU_FUNCTION(Library::Common, uidna_nameToASCII_UTF8);
};

const IdnaApi& Api() {
  static const IdnaApi api;
  return api;
}

struct IdnaCloser {
  void operator()(UIDNA* idna) const { Api().close(idna); }
};

// One converter for the run: its options never change.
const UIDNA& Converter() {
  // The lambda calls Api() before this static is complete, so the function table is destroyed
  // after the converter, whose closer still needs it.
  static const std::unique_ptr<UIDNA, IdnaCloser> idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UIDNA, IdnaCloser> opened(Api().open(
        UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ, &status));
    if (U_FAILURE(status) || opened == nullptr) {
      throw Failure("ICU cannot prepare the conversion of host names: " + Icu::ErrorName(status));
    }
    return opened;
  }();
  return *idna;
}

// Hyphens at the start or end of a label, or in its third and fourth places, are left to the
// name service, as they are for an ASCII name.
constexpr uint32_t kIgnoredErrors =
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

}  // namespace

std::optional<std::string> NameToAscii(std::string_view utf8Name) {
  // Keeps the casts to int32_t below in range, with room for an ASCII form longer than the input.
  if (utf8Name.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 4)) {
    return std::nullopt;
  }
  const UIDNA& idna = Converter();
  std::string ascii(utf8Name.size() + 16, '\0');
  for (;;) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t length =
        Api().nameToAscii(&idna, utf8Name.data(), static_cast<int32_t>(utf8Name.size()),
                          ascii.data(), static_cast<int32_t>(ascii.size()), &info, &status);
    // On overflow ICU returns the full length it needs, so the next round has a buffer that fits.
    if (status == U_BUFFER_OVERFLOW_ERROR && length > static_cast<int32_t>(ascii.size())) {
      ascii.assign(static_cast<size_t>(length), '\0');
      continue;
    }
    if (U_FAILURE(status)) {
      throw Failure("ICU cannot convert a host name: " + Icu::ErrorName(status));
    }
    // Faults of the name itself arrive in info.errors while status still reports success, hence
    // the separate test.
    if ((info.errors & ~kIgnoredErrors) != 0) return std::nullopt;
    ascii.resize(static_cast<size_t>(length));
    return ascii;
  }
}

}  // namespace TovraneConnector::Platform::Idn
