#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace TovraneConnector::Platform {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// Decodes UTF-8 into code points; every ill-formed sequence (a maximal invalid subpart,
// an encoded surrogate, an overlong form, a value above U+10FFFF) becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// Appends the UTF-8 encoding of `c`; surrogates and values above U+10FFFF as U+FFFD.
void AppendUtf8(std::string& out, char32_t c);

// Encodes code points as UTF-8 (with AppendUtf8's replacement rule).
std::string EncodeUtf8(std::u32string_view text);

// `text` with every ill-formed UTF-8 sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view text);

// Encodes UTF-8 as UTF-16 code units (the form of ICU's and Windows' strings); ill-formed
// sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

// Decodes UTF-16 bytes (no byte-order mark expected) into UTF-8. Unpaired surrogates and
// a trailing odd byte become U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

// Decodes UTF-32 bytes (no byte-order mark expected) into UTF-8. Surrogates, values above
// U+10FFFF and trailing bytes that do not fill a code unit become U+FFFD.
std::string Utf32ToUtf8(std::string_view bytes, bool bigEndian);

// The Unicode encoding forms that a byte-order mark can announce.
enum class UnicodeForm { Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

// The byte-order mark of `form` (EF BB BF, FF FE, FE FF, FF FE 00 00, 00 00 FE FF).
std::string_view ByteOrderMark(UnicodeForm form);

// The form whose byte-order mark `bytes` starts with; FF FE 00 00 is the UTF-32 LE mark, not
// the UTF-16 LE one. nullopt when no mark starts them.
std::optional<UnicodeForm> FormOfByteOrderMark(std::string_view bytes);

// `bytes` in `form` as UTF-8, the byte-order mark of `form` at the start (if there) skipped;
// ill-formed sequences become U+FFFD as above.
std::string UnicodeToUtf8(UnicodeForm form, std::string_view bytes);

}  // namespace TovraneConnector::Platform
