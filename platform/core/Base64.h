#pragma once

#include <string>
#include <string_view>

namespace TovraneConnector::Platform {

// The Base64 form of `bytes` (RFC 4648, section 4): the standard alphabet, padded with "="
// to a multiple of four characters, no line breaks.
std::string EncodeBase64(std::string_view bytes);

}  // namespace TovraneConnector::Platform
