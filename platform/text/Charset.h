#pragma once

#include <string>
#include <string_view>

namespace TovraneConnector::Platform::Charset {

// Decodes `bytes` from the character set named `charsetName` (an IANA name or alias, as an
// HTTP Content-Type charset gives it, quotes already removed) into UTF-8. A byte-order mark
// of that character set at the start is skipped; invalid sequences become U+FFFD. UTF-8,
// UTF-16 and UTF-32 are decoded without ICU. Raises InvalidCharacterSetFailure for a
// character set that is not provided.
std::string DecodeToUtf8(std::string_view charsetName, std::string_view bytes);

}  // namespace TovraneConnector::Platform::Charset
