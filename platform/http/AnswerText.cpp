#include "platform/http/AnswerText.h"

#include "platform/core/Ascii.h"
#include "platform/core/Utf.h"
#include "platform/text/Charset.h"
#include "platform/text/Text.h"

namespace TovraneConnector::Platform::Http {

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
    if (!Ascii::EqualsIgnoringCase(name, "charset")) continue;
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
  // Of the marks, the UTF-32 big-endian one is not looked for: such a body is read as UTF-8.
  const std::optional<UnicodeForm> form = FormOfByteOrderMark(body);
  if (form && *form != UnicodeForm::Utf32Be) return UnicodeToUtf8(*form, body);
  return SanitizeUtf8(body);
}

}  // namespace TovraneConnector::Platform::Http
