#include "platform/text/Charset.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/utypes.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Ascii.h"
#include "platform/core/Failure.h"
#include "platform/core/Utf.h"
#include "platform/text/Icu.h"

namespace TovraneConnector::Platform::Charset {

namespace {

using Icu::Library;

enum class Native { Utf8, Utf16, Utf16Le, Utf16Be, Utf32, Utf32Le, Utf32Be, Latin1, Ascii };

struct NativeName {
  std::string_view name;
  Native charset;
};

// Character sets decoded here, by their IANA names and common aliases (lower case). The
// names of UTF-16 without an order (utf-16, unicode, ucs-2, ...) and of UTF-32 mean
// little-endian, as on the users' platform; only a name that says big-endian, or a
// byte-order mark, gives big-endian.
constexpr std::array<NativeName, 21> kNativeNames = {{
    {"utf-8", Native::Utf8},
    {"utf8", Native::Utf8},
    {"unicode-1-1-utf-8", Native::Utf8},
    {"utf-16", Native::Utf16},
    {"utf16", Native::Utf16},
    {"unicode", Native::Utf16},
    {"ucs-2", Native::Utf16},
    {"iso-10646-ucs-2", Native::Utf16},
    {"csunicode", Native::Utf16},
    {"utf-16le", Native::Utf16Le},
    {"utf-16be", Native::Utf16Be},
    {"utf-32", Native::Utf32},
    {"utf32", Native::Utf32},
    {"utf-32le", Native::Utf32Le},
    {"utf-32be", Native::Utf32Be},
    {"iso-8859-1", Native::Latin1},
    {"iso_8859-1", Native::Latin1},
    {"latin1", Native::Latin1},
    {"us-ascii", Native::Ascii},
    {"ascii", Native::Ascii},
    {"us", Native::Ascii},
}};

std::optional<Native> FindNative(std::string_view charsetName) {
  for (const NativeName& entry : kNativeNames) {
    if (Ascii::EqualsIgnoringCase(entry.name, charsetName)) {
      return entry.charset;
    }
  }
  return std::nullopt;
}

std::string DecodeSingleBytes(std::string_view bytes, char32_t highest) {
  std::string out;
  out.reserve(bytes.size());
  for (char byte : bytes) {
    const char32_t c = static_cast<unsigned char>(byte);
    AppendUtf8(out, c <= highest ? c : kReplacementCharacter);
  }
  return out;
}

// A UTF-16 or UTF-32 text is big-endian when its byte-order mark says so, else little-endian.
std::string DecodeByMark(std::string_view bytes, UnicodeForm little, UnicodeForm big) {
  return UnicodeToUtf8(bytes.starts_with(ByteOrderMark(big)) ? big : little, bytes);
}

std::string DecodeNative(Native charset, std::string_view bytes) {
  switch (charset) {
    case Native::Utf8:
      return UnicodeToUtf8(UnicodeForm::Utf8, bytes);
    case Native::Utf16:
      return DecodeByMark(bytes, UnicodeForm::Utf16Le, UnicodeForm::Utf16Be);
    case Native::Utf16Le:
      return UnicodeToUtf8(UnicodeForm::Utf16Le, bytes);
    case Native::Utf16Be:
      return UnicodeToUtf8(UnicodeForm::Utf16Be, bytes);
    case Native::Utf32:
      return DecodeByMark(bytes, UnicodeForm::Utf32Le, UnicodeForm::Utf32Be);
    case Native::Utf32Le:
      return UnicodeToUtf8(UnicodeForm::Utf32Le, bytes);
    case Native::Utf32Be:
      return UnicodeToUtf8(UnicodeForm::Utf32Be, bytes);
    case Native::Latin1:
      return DecodeSingleBytes(bytes, 0xFF);
    case Native::Ascii:
      return DecodeSingleBytes(bytes, 0x7F);
  }
  return {};
}

// The ICU converter functions, resolved together on first use.
struct ConverterApi {
  decltype(&ucnv_open) open = TOVRANE_ICU_FUNCTION(Library::Common, ucnv_open);
  decltype(&ucnv_close) close = TOVRANE_ICU_FUNCTION(Library::Common, ucnv_close);
  decltype(&ucnv_setToUCallBack) setToUCallBack =
      TOVRANE_ICU_FUNCTION(Library::Common, ucnv_setToUCallBack);
  decltype(&ucnv_cbToUWriteUChars) writeUChars =
      TOVRANE_ICU_FUNCTION(Library::Common, ucnv_cbToUWriteUChars);
  decltype(&ucnv_toUnicode) toUnicode = TOVRANE_ICU_FUNCTION(Library::Common, ucnv_toUnicode);
};

const ConverterApi& Api() {
  static const ConverterApi api;
  return api;
}

struct ConverterCloser {
  void operator()(UConverter* converter) const { Api().close(converter); }
};

// ICU's own substitution writes U+001A for a single bad byte of some legacy character sets;
// every invalid or unmapped sequence becomes U+FFFD here.
void SubstituteReplacementCharacter(const void*, UConverterToUnicodeArgs* args, const char*,
                                    int32_t, UConverterCallbackReason reason, UErrorCode* status) {
  if (reason > UCNV_IRREGULAR) {
    return;
  }
  static const UChar replacement = 0xFFFD;
  *status = U_ZERO_ERROR;
  Api().writeUChars(args, &replacement, 1, 0, status);
}

std::string DecodeWithIcu(std::string_view charsetName, std::string_view bytes) {
  const ConverterApi& api = Api();
  const std::string name(charsetName);
  UErrorCode status = U_ZERO_ERROR;
  // An empty name would open ICU's default converter.
  std::unique_ptr<UConverter, ConverterCloser> converter(
      name.empty() ? nullptr : api.open(name.c_str(), &status));
  if (converter == nullptr || U_FAILURE(status)) {
    throw InvalidCharacterSetFailure("The character set \"" + name +
                                     "\" of the answer is not supported");
  }
  api.setToUCallBack(converter.get(), &SubstituteReplacementCharacter, nullptr, nullptr, nullptr,
                     &status);
  if (U_FAILURE(status)) {
    throw Failure(std::string("ICU could not prepare the converter for ") + name + ": " +
                  Icu::ErrorName(status));
  }

  std::u16string decoded;
  std::array<UChar, 16384> chunk;
  const char* source = bytes.data();
  const char* const sourceEnd = bytes.data() + bytes.size();
  do {
    status = U_ZERO_ERROR;
    UChar* target = chunk.data();
    api.toUnicode(converter.get(), &target, chunk.data() + chunk.size(), &source, sourceEnd,
                  nullptr, true, &status);
    decoded.append(chunk.data(), target);
  } while (status == U_BUFFER_OVERFLOW_ERROR);
  if (U_FAILURE(status)) {
    throw Failure(std::string("ICU could not decode the answer from ") + name + ": " +
                  Icu::ErrorName(status));
  }
  // A byte-order mark of the character set decodes to U+FEFF at the start.
  if (!decoded.empty() && decoded.front() == 0xFEFF) {
    decoded.erase(0, 1);
  }
  return Icu::FromUtf16(decoded);
}

}  // namespace

std::string DecodeToUtf8(std::string_view charsetName, std::string_view bytes) {
  if (const std::optional<Native> charset = FindNative(charsetName)) {
    return DecodeNative(*charset, bytes);
  }
  return DecodeWithIcu(charsetName, bytes);
}

}  // namespace TovraneConnector::Platform::Charset
