#include "platform/http/FormBody.h"

#include "platform/core/Ascii.h"
#include "platform/core/Utf.h"
#include "platform/http/HttpText.h"

namespace TovraneConnector::Platform::Http {

std::string FormUrlEncode(std::string_view text) {
  const std::string utf8 = SanitizeUtf8(text);
  std::string encoded;
  encoded.reserve(utf8.size());
  for (const char c : utf8) {
    if (Ascii::IsUnreserved(c)) {
      encoded.push_back(c);
    } else if (c == ' ') {
      encoded.push_back('+');
    } else {
      AppendPercentEscape(encoded, c);
    }
  }
  return encoded;
}

RequestBody MakeFormBody(const std::vector<FormField>& fields) {
  std::string text;
  for (const auto& [name, value] : fields) {
    // Every field adds at least its "=", so the text is empty only before the first one, even when
    // names are empty.
    if (!text.empty()) text.push_back('&');
    text += FormUrlEncode(name);
    text.push_back('=');
    text += FormUrlEncode(value);
  }
  std::vector<RequestBody::Piece> pieces;
  pieces.emplace_back(std::move(text));
  return RequestBody("application/x-www-form-urlencoded", std::move(pieces));
}

}  // namespace TovraneConnector::Platform::Http
