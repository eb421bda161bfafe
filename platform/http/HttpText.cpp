/*
 * Turns one byte into its three-character percent escape.
 */
#include "platform/http/HttpText.h"

namespace TovraneConnector::Platform::Http {

void AppendPercentEscape(std::string& out, char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Where char is signed, bytes from 0x80 up would otherwise shift to a negative index.
  const auto value = static_cast<unsigned char>(byte);
  out.push_back('%');
  out.push_back(kHex[value >> 4]);
  out.push_back(kHex[value & 0x0F]);
}

}  // namespace TovraneConnector::Platform::Http
