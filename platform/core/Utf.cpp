/*
 * Converts text between UTF-8, UTF-16, UTF-32 and code points, and recognises byte order marks.
 * UTF-8 input passes through DecodeOne and code points leave through AppendUtf8, and these two put
 * U+FFFD in place of what is ill-formed, so no conversion here reports an error. UnicodeToUtf8 is
 * the entry for bytes of a known form: it strips the mark and hands the rest to the converter for
 * that form.
 */
#include "platform/core/Utf.h"

#include <array>
#include <cstdint>

namespace TovraneConnector::Platform {

namespace {

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Decodes one code point at `pos`, advancing `pos`. Follows the "maximal subpart" rule of
// the Unicode standard: an ill-formed sequence is replaced by one U+FFFD per maximal
// prefix of a well-formed sequence, and a lone bad byte by one U+FFFD.
char32_t DecodeOne(std::string_view text, size_t& pos) {
  // The cast keeps bytes from 0x80 up from turning negative where char is signed, which would
  // break the range tests.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int length = 0;
  char32_t value = 0;
  // Narrowing the second byte's range rejects bad values before they are built: E0 80 would start
  // an overlong form, and F4 90 a value above U+10FFFF. The leads C0 and C1 can only be overlong
  // and fall to the last branch.
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no encoded surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    ++pos;
    return kReplacementCharacter;
  }
  ++pos;
  for (int i = 1; i < length; ++i) {
    if (pos >= text.size()) return kReplacementCharacter;
    const unsigned char next = byte(pos);
    const unsigned char lo = i == 1 ? low : 0x80;
    const unsigned char hi = i == 1 ? high : 0xBF;
    // The offending byte stays unread and starts the next call, so E2 82 41 gives U+FFFD and then
    // "A".
    if (next < lo || next > hi) return kReplacementCharacter;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    value = (value << 6) | (next & 0x3F);
    ++pos;
  }
  return value;
}

// Reads `width` bytes, most significant first whatever their stored order: 3D D8 in little-endian
// order gives 0xD83D. The caller must make sure that they lie within `bytes`, and four is the most
// the result can hold.
uint32_t ReadUnit(std::string_view bytes, size_t pos, size_t width, bool bigEndian) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i) {
    const uint32_t b = static_cast<unsigned char>(bytes[pos + (bigEndian ? i : width - 1 - i)]);
    value = (value << 8) | b;
  }
  return value;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  // Each code point uses up at least one byte, so this reservation is enough.
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) out.push_back(DecodeOne(text, pos));
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  // Replacing these first means that the branches below can only produce well-formed UTF-8.
  if (IsSurrogate(c) || c > 0x10FFFF) c = kReplacementCharacter;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // The lead byte takes the bits above the low six: U+00E9 becomes C3 A9.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

// Well-formed sequences are copied byte for byte. A single bad byte grows to the three bytes of
// U+FFFD, so the result can outgrow the reserved size.
std::string SanitizeUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    const char32_t c = DecodeOne(text, pos);
    if (c == kReplacementCharacter &&
        !(pos - start == 3 && text.substr(start, 3) == "\xEF\xBF\xBD")) {
      AppendUtf8(out, c);
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char32_t c : DecodeUtf8(text)) {
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      // Splits the remaining 20 bits into two halves of ten: U+1F600 leaves 0xF600, which gives
      // D83D and DE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  size_t pos = 0;
  while (pos + 2 <= bytes.size()) {
    const char32_t unit = ReadUnit(bytes, pos, 2, bigEndian);
    pos += 2;
    if (unit >= 0xD800 && unit <= 0xDBFF && pos + 2 <= bytes.size()) {
      const char32_t next = ReadUnit(bytes, pos, 2, bigEndian);
      // The second unit is consumed only if it completes the pair. Otherwise it is read again on
      // its own, so D83D 0041 gives U+FFFD and then "A".
      if (next >= 0xDC00 && next <= 0xDFFF) {
        pos += 2;
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        continue;
      }
    }
    AppendUtf8(out, unit);  // an unpaired surrogate becomes U+FFFD here
  }
  // An odd last byte is not dropped silently but shows as one U+FFFD.
  if (pos < bytes.size()) AppendUtf8(out, kReplacementCharacter);
  return out;
}

std::string Utf32ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  size_t pos = 0;
  for (; pos + 4 <= bytes.size(); pos += 4) {
    AppendUtf8(out, ReadUnit(bytes, pos, 4, bigEndian));
  }
  // One to three bytes left over give a single U+FFFD.
  if (pos < bytes.size()) AppendUtf8(out, kReplacementCharacter);
  return out;
}

std::string_view ByteOrderMark(UnicodeForm form) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the NUL bytes in the UTF-32 marks; a plain literal would end at the first
  // one, leaving the big-endian mark empty and matching any input.
  switch (form) {
    case UnicodeForm::Utf8:
      return "\xEF\xBB\xBF"sv;
    case UnicodeForm::Utf16Le:
      return "\xFF\xFE"sv;
    case UnicodeForm::Utf16Be:
      return "\xFE\xFF"sv;
    case UnicodeForm::Utf32Le:
      return "\xFF\xFE\x00\x00"sv;
    case UnicodeForm::Utf32Be:
      return "\x00\x00\xFE\xFF"sv;
  }
  return {};
}

std::optional<UnicodeForm> FormOfByteOrderMark(std::string_view bytes) {
  // Checked in this order: the UTF-32 LE mark begins with the UTF-16 LE one.
  static constexpr std::array kForms = {UnicodeForm::Utf8, UnicodeForm::Utf32Le,
                                        UnicodeForm::Utf16Le, UnicodeForm::Utf16Be,
                                        UnicodeForm::Utf32Be};
  for (const UnicodeForm form : kForms) {
    if (bytes.starts_with(ByteOrderMark(form))) return form;
  }
  return std::nullopt;
}

std::string UnicodeToUtf8(UnicodeForm form, std::string_view bytes) {
  const std::string_view mark = ByteOrderMark(form);
  // Strips at most one mark, and only that of `form`; the mark of another form is converted as
  // data.
  if (bytes.starts_with(mark)) bytes.remove_prefix(mark.size());
  switch (form) {
    case UnicodeForm::Utf8:
      return SanitizeUtf8(bytes);
    case UnicodeForm::Utf16Le:
      return Utf16ToUtf8(bytes, false);
    case UnicodeForm::Utf16Be:
      return Utf16ToUtf8(bytes, true);
    case UnicodeForm::Utf32Le:
      return Utf32ToUtf8(bytes, false);
    case UnicodeForm::Utf32Be:
      return Utf32ToUtf8(bytes, true);
  }
  return {};
}

}  // namespace TovraneConnector::Platform
