#include "platform/http/AnswerText.h"

#include "platform/core/Utf.h"
#include "platform/http/HttpText.h"
#include "platform/text/Charset.h"
#include "platform/text/Text.h"

namespace TovraneConnector::Platform::Http {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<std::string> CharsetOf(std::string_view contentType) {
  // Parameters follow the media type, each after a semicolon: name "=" value, where a quoted
  // value may itself hold a semicolon.
  size_t i = contentType.find(';');
  while (i < contentType.size()) {
    ++i;  // the semicolon
    const size_t nameStart = i;
    while (i < contentType.size() && contentType[i] != '=' && contentType[i] != ';') ++i;
    const std::string_view name = Text::Trim(contentType.substr(nameStart, i - nameStart));
    if (i >= contentType.size() || contentType[i] == ';') continue;  // no value
    const size_t valueStart = ++i;
    bool quoted = false;
    while (i < contentType.size() && (quoted || contentType[i] != ';')) {
      if (contentType[i] == '"') quoted = !quoted;
      ++i;
    }
    if (!EqualsIgnoringAsciiCase(name, "charset")) continue;
    std::string_view value = Text::Trim(contentType.substr(valueStart, i - valueStart));
    if (value.size() > 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
  }
  return std::nullopt;
}

std::string DecodeAnswerText(std::string_view contentType, std::string_view body) {
  if (const auto charset = CharsetOf(contentType)) return Charset::DecodeToUtf8(*charset, body);
  if (StartsWith(body, "\xEF\xBB\xBF")) return SanitizeUtf8(body.substr(3));
  if (StartsWith(body, "\xFE\xFF")) return Utf16ToUtf8(body.substr(2), true);
  if (StartsWith(body, std::string_view("\xFF\xFE\x00\x00", 4))) {
    return Utf32ToUtf8(body.substr(4), false);
  }
  if (StartsWith(body, "\xFF\xFE")) return Utf16ToUtf8(body.substr(2), false);
  return SanitizeUtf8(body);
}

}  // namespace TovraneConnector::Platform::Http
