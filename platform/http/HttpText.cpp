#include "platform/http/HttpText.h"

#include "platform/core/Ascii.h"

namespace TovraneConnector::Platform::Http {

void AppendPercentEscape(std::string& out, char byte) {
  out.push_back('%');
  Ascii::AppendHex(out, static_cast<unsigned char>(byte), 2);
}

}  // namespace TovraneConnector::Platform::Http
