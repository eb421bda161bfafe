#include "platform/http/MultipartBody.h"

#include <string>
#include <utility>
#include <variant>

#include "platform/core/Base64.h"
#include "platform/core/Failure.h"
#include "platform/core/Guid.h"
#include "platform/core/Utf.h"
#include "platform/http/HttpText.h"
#include "platform/text/Text.h"

namespace TovraneConnector::Platform::Http {

namespace {

// The characters of an HTTP token (RFC 7230, tchar).
bool IsTokenChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsToken(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!IsTokenChar(c)) return false;
  }
  return true;
}

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.push_back('"');
  quoted.append(text);
  quoted.push_back('"');
  return quoted;
}

bool HasNonAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) > 0x7F) return true;
  }
  return false;
}

// The plain file name (filename=): enclosing quotes are dropped, a name beyond ASCII becomes
// an RFC 2047 encoded word, and anything but a bare token is quoted.
std::string PlainFileName(std::string_view name) {
  std::string_view rest = name;
  bool dropped = false;
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
    rest = rest.substr(1, rest.size() - 2);
    dropped = true;
  }
  if (rest.find('"') != std::string_view::npos) {
    throw ArgumentFailure("The file name " + std::string(name) +
                          " holds a double quote other than one enclosing pair");
  }
  if (HasNonAscii(rest)) return Quoted("=?utf-8?B?" + EncodeBase64(rest) + "?=");
  if (!dropped && IsToken(rest)) return std::string(rest);
  if (rest.find_first_of("\r\n") != std::string_view::npos) {
    throw FormatFailure("A file name must not hold a carriage return or a line feed");
  }
  return Quoted(rest);
}

// The extended file name (filename*, RFC 5987): every byte but the token characters other
// than % ' * written as %XX.
std::string ExtendedFileName(std::string_view name) {
  std::string text = "utf-8''";
  for (const char c : name) {
    if (IsTokenChar(c) && c != '%' && c != '\'' && c != '*') {
      text.push_back(c);
    } else {
      AppendPercentEscape(text, c);
    }
  }
  return text;
}

}  // namespace

MultipartBody::MultipartBody() : MultipartBody(Guid::NewRandom().ToString()) {}

MultipartBody::MultipartBody(std::string boundary) : boundary_(std::move(boundary)) {
  pieces_.emplace_back("--" + boundary_ + "\r\n");
}

std::string& MultipartBody::StartPart() {
  std::string& text = std::get<std::string>(pieces_.back());
  // The opening delimiter stands before the first part; every later part is preceded by the
  // CR LF that ends the content before it and a delimiter.
  if (!first_) text += "\r\n--" + boundary_ + "\r\n";
  first_ = false;
  return text;
}

void MultipartBody::AddText(std::string_view name, std::string_view value) {
  std::string& text = StartPart();
  text += "Content-Type: text/plain; charset=utf-8\r\n";
  text += "Content-Disposition: form-data; name=";
  text += name;
  text += "\r\n\r\n";
  text += SanitizeUtf8(value);
}

void MultipartBody::AddFile(std::string_view name, const std::optional<std::string>& fileName,
                            RequestBody::Piece bytes) {
  if (!fileName || Text::IsWhiteSpaceOnly(*fileName)) {
    throw ArgumentFailure("The document for part " + std::string(name) +
                          " has no file name: it is absent, empty or white space only");
  }
  const std::string utf8Name = SanitizeUtf8(*fileName);
  const std::string plain = PlainFileName(utf8Name);
  std::string& text = StartPart();
  text += "Content-Disposition: form-data; name=";
  text += name;
  text += "; filename=";
  text += plain;
  text += "; filename*=";
  text += ExtendedFileName(utf8Name);
  text += "\r\n\r\n";
  pieces_.push_back(std::move(bytes));
  pieces_.emplace_back(std::string());
}

RequestBody MultipartBody::Build() && {
  std::get<std::string>(pieces_.back()) += "\r\n--" + boundary_ + "--\r\n";
  return RequestBody("multipart/form-data; boundary=\"" + boundary_ + "\"", std::move(pieces_));
}

}  // namespace TovraneConnector::Platform::Http
