#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace TovraneConnector::Platform::Idn {

// The ASCII form of the host name `utf8Name` as UTS #46 gives it (non-transitional mapping,
// bidi and joiner rules checked, hyphen positions not): mapped and lower-cased, with every
// label that is not ASCII in its punycode form ("xn--..."). nullopt when the name is not a
// valid international domain name. Opens ICU on its first call, so callers keep ASCII names
// away from it.
std::optional<std::string> NameToAscii(std::string_view utf8Name);

}  // namespace TovraneConnector::Platform::Idn
