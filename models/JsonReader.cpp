#include "models/JsonReader.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Ascii.h"
#include "platform/core/Failure.h"
#include "platform/core/Guid.h"
#include "platform/core/Utf.h"

namespace TovraneConnector {

namespace {

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
using Platform::Ascii::IsAlpha;
using Platform::Ascii::IsDigit;

bool IsDelimiter(char c) { return IsWhiteSpace(c) || c == ',' || c == ']' || c == '}'; }

// How a failure text shows one character of the input.
std::string Describe(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte > 0x20 && byte < 0x7F) return std::string("'") + c + "'";
  std::string text = "the byte 0x";
  Platform::Ascii::AppendHex(text, byte, 2);
  return text;
}

bool IsPlainName(std::string_view name) {
  if (name.empty() || IsDigit(name[0])) return false;
  for (char c : name) {
    if (!(IsDigit(c) || IsAlpha(c) || c == '_')) {
      return false;
    }
  }
  return true;
}

// One step of the path from the document's root to the value being read: a member name (as
// written, quotes and escapes included) or a list position.
struct PathStep {
  std::string_view quotedName;
  size_t index = 0;
};

// A single pass over the text that drives the type descriptions directly. Values of members
// that match no property are read with no description: checked and counted for depth, kept
// nowhere.
class Reader {
 public:
  Reader(std::string_view text, int maxDepth) : text_(text), maxDepth_(maxDepth) {}

  bool ReadDocument(const JsonTypeInfoBase& info, void* value) {
    SkipWhiteSpace();
    if (AtEnd()) Fail("The text is empty or holds only white space; expected a JSON value");
    bool present = true;
    if (Peek() == 'n') {
      ExpectLiteral("null");
      present = false;
    } else {
      ReadValue(info, value);
    }
    SkipWhiteSpace();
    if (!AtEnd()) {
      Fail(Describe(Peek()) + " follows the end of the document; expected nothing but white space");
    }
    return present;
  }

  // Decodes a member name that has been read before (its quotes included).
  static std::string DecodeName(std::string_view quotedName) {
    Reader reader(quotedName, 0);
    std::string name;
    reader.ReadString(&name);
    return name;
  }

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return text_[pos_]; }

  void SkipWhiteSpace() {
    while (!AtEnd() && IsWhiteSpace(Peek())) ++pos_;
  }

  // A value stored into a slot of `info`'s type: JSON null makes the slot absent where the
  // type allows it.
  void ReadSlot(const JsonTypeInfoBase& info, void* slot) {
    SkipWhiteSpace();
    if (!AtEnd() && Peek() == 'n') {
      const size_t start = pos_;
      ExpectLiteral("null");
      if (!info.nullable) {
        FailAt(start, "JSON null cannot be converted to " + std::string(info.displayName));
      }
      info.slotClear(slot);
      return;
    }
    ReadValue(info, info.slotCreate(slot));
  }

  // A value other than null into `value`, by the conversion of `info`.
  void ReadValue(const JsonTypeInfoBase& info, void* value) {
    SkipWhiteSpace();
    if (AtEnd()) Fail("The text ended; expected a JSON value");
    const size_t start = pos_;
    const char c = Peek();
    switch (info.kind) {
      case JsonTypeKind::Object:
        if (c != '{') FailConversion(info, start);
        ReadObject(&info, value);
        return;
      case JsonTypeKind::List:
        if (c != '[') FailConversion(info, start);
        ReadList(&info, value);
        return;
      case JsonTypeKind::Value:
        break;
    }
    switch (info.valueKind) {
      case JsonValueKind::String: {
        if (c != '"') FailConversion(info, start);
        auto& text = *static_cast<std::string*>(value);
        text.clear();
        ReadString(&text);
        return;
      }
      case JsonValueKind::Boolean:
        if (c == 't') {
          ExpectLiteral("true");
          *static_cast<bool*>(value) = true;
        } else if (c == 'f') {
          ExpectLiteral("false");
          *static_cast<bool*>(value) = false;
        } else {
          FailConversion(info, start);
        }
        return;
      case JsonValueKind::Int32: {
        if (c != '-' && !IsDigit(c)) FailConversion(info, start);
        const bool whole = ReadNumber();
        const auto result = std::from_chars(text_.data() + start, text_.data() + pos_,
                                            *static_cast<int32_t*>(value));
        if (!whole || result.ec != std::errc() || result.ptr != text_.data() + pos_) {
          FailAt(start,
                 "The JSON number is not a whole number from -2147483648 to 2147483647 and "
                 "cannot be converted to " +
                     std::string(info.displayName));
        }
        return;
      }
      case JsonValueKind::Guid: {
        if (c != '"') FailConversion(info, start);
        std::string text;
        ReadString(&text);
        const auto guid = Platform::Guid::Parse(text);
        if (!guid) {
          FailAt(start,
                 "The JSON string is not a GUID of the form "
                 "00000000-0000-0000-0000-000000000000 and cannot be converted to " +
                     std::string(info.displayName));
        }
        *static_cast<Platform::Guid*>(value) = *guid;
        return;
      }
      case JsonValueKind::None:
        FailConversion(info, start);
    }
  }

  // A value of any kind, checked and dropped.
  void SkipValue() {
    SkipWhiteSpace();
    if (AtEnd()) Fail("The text ended; expected a JSON value");
    switch (Peek()) {
      case '{':
        ReadObject(nullptr, nullptr);
        return;
      case '[':
        ReadList(nullptr, nullptr);
        return;
      case '"':
        ReadString(nullptr);
        return;
      case 't':
        ExpectLiteral("true");
        return;
      case 'f':
        ExpectLiteral("false");
        return;
      case 'n':
        ExpectLiteral("null");
        return;
      default:
        if (Peek() == '-' || IsDigit(Peek())) {
          ReadNumber();
          return;
        }
        Fail(Describe(Peek()) + " is an invalid start of a JSON value");
    }
  }

  // The members of an object, into `record` through `info`'s property table; with no
  // description every member is skipped.
  void ReadObject(const JsonTypeInfoBase* info, void* record) {
    if (OpenIsEmpty('}')) return;
    while (true) {
      SkipWhiteSpace();
      if (AtEnd()) Fail("The text ended inside an object; expected a property name");
      if (Peek() != '"') {
        Fail(Describe(Peek()) + " cannot start a property name; expected '\"'");
      }
      const size_t nameStart = pos_;
      name_.clear();
      ReadString(&name_);
      const JsonPropertyInfo* property = info != nullptr ? Find(*info, name_) : nullptr;
      path_.push_back({text_.substr(nameStart, pos_ - nameStart)});
      SkipWhiteSpace();
      if (AtEnd()) Fail("The text ended after a property name; expected ':'");
      if (Peek() != ':') Fail(Describe(Peek()) + " follows a property name; expected ':'");
      ++pos_;
      if (property != nullptr) {
        ReadSlot(*property->valueInfo, property->setter(record));
      } else {
        SkipValue();
      }
      const bool more = NextItem('}', "an object", "a property value");
      path_.pop_back();
      if (!more) break;
    }
    --depth_;
  }

  // The elements of a list, appended to `list` through `info`'s element description; with
  // no description every element is skipped.
  void ReadList(const JsonTypeInfoBase* info, void* list) {
    if (OpenIsEmpty(']')) return;
    path_.push_back({{}, 0});
    while (true) {
      if (info != nullptr) {
        ReadSlot(*info->element, info->listAppend(list));
      } else {
        SkipValue();
      }
      if (!NextItem(']', "a list", "a list element")) break;
      ++path_.back().index;
    }
    path_.pop_back();
    --depth_;
  }

  // After a member or element: true when a comma announces another one, false when `close`
  // ends the object or list.
  bool NextItem(char close, std::string_view container, std::string_view item) {
    const auto expected = [close] { return std::string("; expected ',' or '") + close + "'"; };
    SkipWhiteSpace();
    if (AtEnd()) Fail("The text ended inside " + std::string(container) + expected());
    const char c = Peek();
    if (c != close && c != ',') Fail(Describe(c) + " follows " + std::string(item) + expected());
    ++pos_;
    if (c == close) return false;
    SkipWhiteSpace();
    if (!AtEnd() && Peek() == close) {
      Fail(std::string("A comma before '") + close + "' is not allowed");
    }
    return true;
  }

  static const JsonPropertyInfo* Find(const JsonTypeInfoBase& info, std::string_view name) {
    for (const JsonPropertyInfo& property : info.properties) {
      if (property.name == name) return &property;
    }
    return nullptr;
  }

  // Enters the object or list whose opening brace or bracket is at the reading position, one
  // level deeper; true when `close` follows at once and so ends an empty object or list.
  bool OpenIsEmpty(char close) {
    if (++depth_ > maxDepth_) {
      Fail("The value is nested deeper than " + std::to_string(maxDepth_) + " levels");
    }
    ++pos_;
    SkipWhiteSpace();
    if (AtEnd() || Peek() != close) return false;
    ++pos_;
    --depth_;
    return true;
  }

  // A string at the opening quote, its escapes decoded into `out` (nullptr: checked only).
  // Bytes that are not well-formed UTF-8 are read as U+FFFD.
  void ReadString(std::string* out) {
    ++pos_;  // the opening quote
    while (true) {
      const size_t runStart = pos_;
      bool ascii = true;
      while (!AtEnd()) {
        const auto byte = static_cast<unsigned char>(Peek());
        if (byte == '"' || byte == '\\' || byte < 0x20) break;
        ascii = ascii && byte < 0x80;
        ++pos_;
      }
      if (out != nullptr && pos_ > runStart) {
        // The run ends at an ASCII byte, so no UTF-8 sequence is cut in two.
        const std::string_view run = text_.substr(runStart, pos_ - runStart);
        if (ascii) {
          out->append(run);
        } else {
          out->append(Platform::SanitizeUtf8(run));
        }
      }
      if (AtEnd()) Fail("The text ended inside a string; expected '\"'");
      const char c = Peek();
      if (c == '"') {
        ++pos_;
        return;
      }
      if (c == '\\') {
        ReadEscape(out);
      } else {
        Fail(Describe(c) + " is a control character; inside a string it must be escaped");
      }
    }
  }

  void ReadEscape(std::string* out) {
    ++pos_;  // the backslash
    if (AtEnd()) Fail("The text ended inside a string; expected an escape after '\\'");
    const char c = Peek();
    char decoded = 0;
    switch (c) {
      case '"':
      case '\\':
      case '/':
        decoded = c;
        break;
      case 'b':
        decoded = '\b';
        break;
      case 'f':
        decoded = '\f';
        break;
      case 'n':
        decoded = '\n';
        break;
      case 'r':
        decoded = '\r';
        break;
      case 't':
        decoded = '\t';
        break;
      case 'u': {
        ++pos_;
        char32_t unit = ReadHex4();
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
          FailAt(pos_ - 6, "A low surrogate escape must follow a high surrogate escape");
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          if (text_.substr(pos_, 2) != "\\u") {
            Fail("A high surrogate escape must be followed by a low surrogate escape");
          }
          pos_ += 2;
          const char32_t low = ReadHex4();
          if (low < 0xDC00 || low > 0xDFFF) {
            FailAt(pos_ - 6, "A high surrogate escape must be followed by a low surrogate escape");
          }
          unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        if (out != nullptr) Platform::AppendUtf8(*out, unit);
        return;
      }
      default:
        Fail(Describe(c) + " cannot follow '\\' in a string");
    }
    ++pos_;
    if (out != nullptr) out->push_back(decoded);
  }

  char32_t ReadHex4() {
    char32_t unit = 0;
    for (int i = 0; i < 4; ++i) {
      if (AtEnd()) Fail("The text ended inside a string; expected four hexadecimal digits");
      const int digit = Platform::Ascii::HexValue(Peek());
      if (digit < 0) Fail(Describe(Peek()) + " is not a hexadecimal digit of a \\u escape");
      unit = (unit << 4) | static_cast<char32_t>(digit);
      ++pos_;
    }
    return unit;
  }

  // A number in JSON's form; true when it has neither a fraction nor an exponent.
  bool ReadNumber() {
    bool whole = true;
    if (Peek() == '-') ++pos_;
    if (AtEnd() || !IsDigit(Peek())) ExpectDigit("a minus sign");
    if (Peek() == '0') {
      ++pos_;
      if (!AtEnd() && IsDigit(Peek())) Fail("A number must not have a leading zero");
    } else {
      SkipDigits();
    }
    if (!AtEnd() && Peek() == '.') {
      whole = false;
      ++pos_;
      if (AtEnd() || !IsDigit(Peek())) ExpectDigit("the decimal point");
      SkipDigits();
    }
    if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
      whole = false;
      ++pos_;
      std::string_view after = "the exponent mark";
      if (!AtEnd() && (Peek() == '+' || Peek() == '-')) {
        ++pos_;
        after = "the exponent sign";
      }
      if (AtEnd() || !IsDigit(Peek())) ExpectDigit(after);
      SkipDigits();
    }
    if (!AtEnd() && !IsDelimiter(Peek())) Fail(Describe(Peek()) + " cannot follow a number");
    return whole;
  }

  void SkipDigits() {
    while (!AtEnd() && IsDigit(Peek())) ++pos_;
  }

  [[noreturn]] void ExpectDigit(std::string_view after) {
    if (AtEnd())
      Fail("The text ended inside a number; expected a digit after " + std::string(after));
    Fail(Describe(Peek()) + " follows " + std::string(after) + " in a number; expected a digit");
  }

  void ExpectLiteral(std::string_view literal) {
    const size_t start = pos_;
    for (char expected : literal) {
      if (AtEnd() || Peek() != expected) {
        FailAt(start, "Invalid literal; expected '" + std::string(literal) + "'");
      }
      ++pos_;
    }
  }

  // A value of the wrong kind for `info`. A malformed token fails as such first.
  [[noreturn]] void FailConversion(const JsonTypeInfoBase& info, size_t start) {
    const char c = text_[start];
    std::string found;
    if (c == '{') {
      found = "A JSON object";
    } else if (c == '[') {
      found = "A JSON array";
    } else {
      SkipValue();
      found = c == '"'               ? "A JSON string"
              : c == 't' || c == 'f' ? "A JSON Boolean"
              : c == 'n'             ? "JSON null"
                                     : "A JSON number";
    }
    FailAt(start, found + " cannot be converted to " + std::string(info.displayName));
  }

  [[noreturn]] void Fail(const std::string& fault) { FailAt(pos_, fault); }

  [[noreturn]] void FailAt(size_t pos, const std::string& fault) const {
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < pos && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
    }
    throw Platform::JsonFailure(fault + ". Path: " + Path() + ", line " + std::to_string(line) +
                                ", byte " + std::to_string(pos - lineStart + 1) + ".");
  }

  // The path of the value being read: $ for the document, .name or ['name'] for a member,
  // [n] for a list position.
  std::string Path() const {
    std::string path = "$";
    for (const PathStep& step : path_) {
      if (step.quotedName.empty()) {
        path += "[" + std::to_string(step.index) + "]";
        continue;
      }
      const std::string name = DecodeName(step.quotedName);
      if (IsPlainName(name)) {
        path += "." + name;
        continue;
      }
      path += "['";
      for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
          Platform::Ascii::AppendUnicodeEscape(path, byte);
        } else {
          if (c == '\'' || c == '\\') path.push_back('\\');
          path.push_back(c);
        }
      }
      path += "']";
    }
    return path;
  }

  std::string_view text_;
  size_t pos_ = 0;
  int depth_ = 0;
  int maxDepth_;
  std::vector<PathStep> path_;
  std::string name_;  // the member name being matched
};

}  // namespace

bool ReadJson(std::string_view json, const JsonTypeInfoBase& info, void* value) {
  Reader reader(json, info.options->maxDepth);
  return reader.ReadDocument(info, value);
}

}  // namespace TovraneConnector
