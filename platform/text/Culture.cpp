#include "platform/text/Culture.h"

#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uloc.h>
#include <unicode/unum.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Ascii.h"
#include "platform/core/Failure.h"
#include "platform/text/Icu.h"

namespace TovraneConnector::Platform::Culture {

namespace {

using Icu::Library;

// The ICU functions these services use, resolved together on first use.
struct CultureApi {
  decltype(&u_strToLower) strToLower = TOVRANE_ICU_FUNCTION(Library::Common, u_strToLower);
  decltype(&ucol_open) collatorOpen = TOVRANE_ICU_FUNCTION(Library::I18n, ucol_open);
  decltype(&ucol_close) collatorClose = TOVRANE_ICU_FUNCTION(Library::I18n, ucol_close);
  decltype(&ucol_getStrength) collatorStrength =
      TOVRANE_ICU_FUNCTION(Library::I18n, ucol_getStrength);
  decltype(&ucol_openElements) elementsOpen =
      TOVRANE_ICU_FUNCTION(Library::I18n, ucol_openElements);
  decltype(&ucol_closeElements) elementsClose =
      TOVRANE_ICU_FUNCTION(Library::I18n, ucol_closeElements);
  decltype(&ucol_next) elementsNext = TOVRANE_ICU_FUNCTION(Library::I18n, ucol_next);
  decltype(&ucol_primaryOrder) primaryOrder =
      TOVRANE_ICU_FUNCTION(Library::I18n, ucol_primaryOrder);
  decltype(&ucol_secondaryOrder) secondaryOrder =
      TOVRANE_ICU_FUNCTION(Library::I18n, ucol_secondaryOrder);
  decltype(&unum_open) formatOpen = TOVRANE_ICU_FUNCTION(Library::I18n, unum_open);
  decltype(&unum_close) formatClose = TOVRANE_ICU_FUNCTION(Library::I18n, unum_close);
  decltype(&unum_getSymbol) formatSymbol = TOVRANE_ICU_FUNCTION(Library::I18n, unum_getSymbol);
};

const CultureApi& Api() {
  static const CultureApi api;
  return api;
}

void Check(UErrorCode status, const char* what) {
  if (U_FAILURE(status)) {
    throw Failure(std::string("ICU could not ") + what + ": " + Icu::ErrorName(status));
  }
}

struct CollatorCloser {
  void operator()(UCollator* collator) const { Api().collatorClose(collator); }
};
struct ElementsCloser {
  void operator()(UCollationElements* elements) const { Api().elementsClose(elements); }
};
struct FormatCloser {
  void operator()(UNumberFormat* format) const { Api().formatClose(format); }
};
using Elements = std::unique_ptr<UCollationElements, ElementsCloser>;

// The collator of the current culture, opened once: the culture does not change during a run.
const UCollator& DefaultCollator() {
  static const std::unique_ptr<UCollator, CollatorCloser> collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCollator, CollatorCloser> opened(Api().collatorOpen(nullptr, &status));
    Check(status, "open the collator of the current culture");
    return opened;
  }();
  return *collator;
}

Elements OpenElements(const std::u16string& text) {
  UErrorCode status = U_ZERO_ERROR;
  Elements elements(Api().elementsOpen(&DefaultCollator(), text.data(),
                                       static_cast<int32_t>(text.size()), &status));
  Check(status, "iterate collation elements");
  return elements;
}

// The part of a collation element that the collator's strength compares.
uint32_t StrengthMask(UCollationStrength strength) {
  switch (strength) {
    case UCOL_PRIMARY:
      return 0xFFFF0000u;
    case UCOL_SECONDARY:
      return 0xFFFFFF00u;
    default:
      return 0xFFFFFFFFu;
  }
}

// The culture-sensitive prefix test on collation elements: elements of ignorable characters
// are skipped on both sides, the others must agree at the collator's strength. A prefix that
// ends where the text continues with a combining mark does not match, since the mark belongs
// to the character the prefix ended with.
bool CollationStartsWith(std::string_view text, std::string_view prefix) {
  const CultureApi& api = Api();
  const std::u16string text16 = Icu::ToUtf16(text);
  const std::u16string prefix16 = Icu::ToUtf16(prefix);
  Elements textElements = OpenElements(text16);
  Elements prefixElements = OpenElements(prefix16);
  const uint32_t mask = StrengthMask(api.collatorStrength(&DefaultCollator()));
  UErrorCode status = U_ZERO_ERROR;
  auto nextSignificant = [&](UCollationElements* elements) {
    int32_t element;
    do {
      element = api.elementsNext(elements, &status);
    } while (element == 0 && U_SUCCESS(status));
    return element;
  };
  while (true) {
    const int32_t expected = nextSignificant(prefixElements.get());
    Check(status, "iterate collation elements");
    if (expected == UCOL_NULLORDER) {
      const int32_t following = api.elementsNext(textElements.get(), &status);
      Check(status, "iterate collation elements");
      if (following == UCOL_NULLORDER || following == 0) {
        return true;
      }
      return !(api.primaryOrder(following) == 0 && api.secondaryOrder(following) != 0);
    }
    const int32_t actual = nextSignificant(textElements.get());
    Check(status, "iterate collation elements");
    if (actual == UCOL_NULLORDER ||
        (static_cast<uint32_t>(expected) & mask) != (static_cast<uint32_t>(actual) & mask)) {
      return false;
    }
  }
}

bool IsPrintableAscii(char c) { return c >= 0x20 && c <= 0x7E; }

// The answer for a one-character printable ASCII prefix where it is fixed in every culture,
// or nothing where the collator must decide. Printable ASCII characters are never ignorable
// and no two of them are equal at the default strength; what can still change the answer is
// a culture's contraction that starts with a letter ("ch" in Czech) and a non-ASCII
// character after the first one (a combining mark).
std::optional<bool> AsciiStartsWith(std::string_view text, std::string_view prefix) {
  if (prefix.size() != 1 || !IsPrintableAscii(prefix[0])) {
    return std::nullopt;
  }
  if (text.empty()) {
    return false;
  }
  if (!IsPrintableAscii(text[0])) {
    return std::nullopt;
  }
  if (text[0] != prefix[0]) {
    return false;
  }
  if (text.size() == 1) {
    return true;
  }
  if (Ascii::IsAlpha(text[0]) || static_cast<unsigned char>(text[1]) >= 0x80) {
    return std::nullopt;
  }
  return true;
}

// The current culture's negative sign, read once.
const std::string& NegativeSign() {
  static const std::string sign = [] {
    const CultureApi& api = Api();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UNumberFormat, FormatCloser> format(
        api.formatOpen(UNUM_DECIMAL, nullptr, 0, nullptr, nullptr, &status));
    Check(status, "open the number format of the current culture");
    char16_t symbol[32];
    const int32_t length =
        api.formatSymbol(format.get(), UNUM_MINUS_SIGN_SYMBOL, symbol, 32, &status);
    Check(status, "read the negative sign of the current culture");
    return Icu::FromUtf16(std::u16string_view(symbol, static_cast<size_t>(length)));
  }();
  return sign;
}

bool NeedsCasing(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80 || (c >= 'A' && c <= 'Z')) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool StartsWith(std::string_view text, std::string_view prefix) {
  if (prefix.empty()) {
    return true;
  }
  if (const std::optional<bool> answer = AsciiStartsWith(text, prefix)) {
    return *answer;
  }
  return CollationStartsWith(text, prefix);
}

std::string ToLower(std::string_view text) {
  // Lower-casing leaves small ASCII letters, digits and ASCII punctuation alone in every
  // culture, so such a text needs no casing rules.
  if (!NeedsCasing(text)) {
    return std::string(text);
  }
  const std::u16string source = Icu::ToUtf16(text);
  std::u16string lowered(source.size() + 8, u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        Api().strToLower(lowered.data(), static_cast<int32_t>(lowered.size()), source.data(),
                         static_cast<int32_t>(source.size()), nullptr, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
      lowered.assign(static_cast<size_t>(length), u'\0');
      continue;
    }
    Check(status, "lower-case a text");
    lowered.resize(static_cast<size_t>(length));
    break;
  }
  return Icu::FromUtf16(lowered);
}

std::string FormatInt32(int32_t value) {
  if (value >= 0) {
    return std::to_string(value);
  }
  // The magnitude of INT32_MIN does not fit an int32_t.
  const int64_t magnitude = -static_cast<int64_t>(value);
  return NegativeSign() + std::to_string(magnitude);
}

}  // namespace TovraneConnector::Platform::Culture
