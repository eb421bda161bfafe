#include "models/JsonWriter.h"

#include <charconv>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/core/Ascii.h"
#include "platform/core/Guid.h"
#include "platform/core/Utf.h"

namespace TovraneConnector {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

using Platform::Ascii::AppendUnicodeEscape;

void AppendEscapedAscii(std::string& out, char c) {
  switch (c) {
    case '\b':
      out += "\\b";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '"':
    case '&':
    case '\'':
    case '+':
    case '<':
    case '>':
    case '`':
      AppendUnicodeEscape(out, static_cast<unsigned char>(c));
      return;
    default:
      // The caller passes only bytes below 0x80. With a signed char a larger byte would be
      // negative and pass for a control character.
      if (c < 0x20 || c == 0x7F) {
        AppendUnicodeEscape(out, static_cast<unsigned char>(c));
      } else {
        out.push_back(c);
      }
  }
}

// A character outside ASCII as one escape, or two (its surrogates) above U+FFFF. Ill-formed
// UTF-8 arrives here as U+FFFD, the form an unpaired surrogate is written in.
void AppendEscapedCodePoint(std::string& out, char32_t c) {
  if (c > 0xFFFF) {
    // For U+1F600 the offset is 0xF600, whose upper bits give 0xD83D and whose low ten bits give
    // 0xDE00.
    const uint32_t offset = c - 0x10000;
    AppendUnicodeEscape(out, 0xD800 + (offset >> 10));
    AppendUnicodeEscape(out, 0xDC00 + (offset & 0x3FF));
  } else {
    AppendUnicodeEscape(out, c);
  }
}

void AppendQuoted(std::string& out, std::string_view text) {
  out.push_back('"');
  size_t pos = 0;
  while (pos < text.size()) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      AppendEscapedAscii(out, text[pos++]);
      continue;
    }
    // A run of non-ASCII bytes decodes on its own: no UTF-8 sequence, well-formed or not,
    // extends over an ASCII byte.
    size_t end = pos;
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) ++end;
    for (char32_t c : Platform::DecodeUtf8(text.substr(pos, end - pos))) {
      AppendEscapedCodePoint(out, c);
    }
    pos = end;
  }
  out.push_back('"');
}

void AppendNewLine(std::string& out, int level) {
  out += kLineEnd;
  out.append(static_cast<size_t>(level) * 2, ' ');
}

class Writer {
 public:
  std::string Take() { return std::move(out_); }

  // A value in a slot: null when it is absent.
  void WriteSlot(const JsonTypeInfoBase& info, const void* slot, int level) {
    // A Boolean, integer or GUID slot is the value itself, so only text, records and lists can
    // come out as null here.
    const void* value = info.slotValue(slot);
    if (value == nullptr) {
      out_ += "null";
    } else {
      WriteValue(info, value, level);
    }
  }

  // Expects the value itself, already taken out of its slot; a pointer to the std::optional around
  // it would not suit the casts below.
  void WriteValue(const JsonTypeInfoBase& info, const void* value, int level) {
    switch (info.kind) {
      case JsonTypeKind::Value:
        WriteScalar(info.valueKind, value);
        return;
      case JsonTypeKind::Object:
        WriteObject(info, value, level);
        return;
      case JsonTypeKind::List:
        WriteList(info, value, level);
        return;
    }
  }

 private:
  void WriteScalar(JsonValueKind kind, const void* value) {
    switch (kind) {
      case JsonValueKind::String:
        AppendQuoted(out_, *static_cast<const std::string*>(value));
        return;
      case JsonValueKind::Boolean:
        out_ += *static_cast<const bool*>(value) ? "true" : "false";
        return;
      case JsonValueKind::Int32: {
        // Eleven characters are the most an int32_t needs (-2147483648), so the conversion cannot
        // run out of room and its error code is not looked at.
        char digits[16];
        const auto end =
            std::to_chars(digits, digits + sizeof digits, *static_cast<const int32_t*>(value)).ptr;
        out_.append(digits, end);
        return;
      }
      case JsonValueKind::Guid:
        out_.push_back('"');
        out_ += static_cast<const Platform::Guid*>(value)->ToString();
        out_.push_back('"');
        return;
      case JsonValueKind::None:
        return;
    }
  }

  void WriteObject(const JsonTypeInfoBase& info, const void* record, int level) {
    if (info.properties.empty()) {
      out_ += "{}";
      return;
    }
    out_.push_back('{');
    bool first = true;
    // Absent properties are written as null rather than left out, so the table alone fixes which
    // names appear and in what order.
    for (const JsonPropertyInfo& property : info.properties) {
      if (!first) out_.push_back(',');
      first = false;
      AppendNewLine(out_, level + 1);
      AppendQuoted(out_, property.name);
      out_ += ": ";
      WriteSlot(*property.valueInfo, property.getter(record), level + 1);
    }
    AppendNewLine(out_, level);
    out_.push_back('}');
  }

  void WriteList(const JsonTypeInfoBase& info, const void* list, int level) {
    const size_t size = info.listSize(list);
    if (size == 0) {
      out_ += "[]";
      return;
    }
    out_.push_back('[');
    // An absent element still takes its place in the array as null, so positions are kept.
    for (size_t i = 0; i < size; ++i) {
      if (i > 0) out_.push_back(',');
      AppendNewLine(out_, level + 1);
      WriteSlot(*info.element, info.listElement(list, i), level + 1);
    }
    AppendNewLine(out_, level);
    out_.push_back(']');
  }

  std::string out_;
};

}  // namespace

std::string WriteJson(const JsonTypeInfoBase& info, const void* value) {
  if (value == nullptr) return "null";
  Writer writer;
  writer.WriteValue(info, value, 0);
  return writer.Take();
}

}  // namespace TovraneConnector
