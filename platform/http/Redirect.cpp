#include "platform/http/Redirect.h"

#include <string>
#include <utility>

#include "platform/http/AddressParts.h"

namespace TovraneConnector::Platform::Http {

using namespace AddressParts;

std::optional<Address> ResolveLocation(const Address& base, std::string_view location) {
  try {
    if (location.find('\0') != npos) return std::nullopt;
    location = TrimBlanks(location);
    if (SchemeEnd(location) != npos) return ToAddress(ParseAbsolute(location, IsHttpScheme, false));
    const std::string reference = Slashed(location);
    Parts parts;
    parts.scheme = base.scheme;
    if (reference.starts_with("//")) {
      ReadHierarchy(reference, false, parts);
      return ToAddress(std::move(parts));
    }
    SetPathAndQuery(reference, parts);
    const std::string_view basePathAndQuery = base.pathAndQuery;
    const size_t question = basePathAndQuery.find('?');
    const std::string_view basePath = basePathAndQuery.substr(0, question);
    Address target = base;
    // SetPathAndQuery gives "/" for an empty path; only the reference tells the two apart.
    const std::string_view referencePath =
        std::string_view(reference).substr(0, reference.find_first_of("?#"));
    if (referencePath.empty()) {
      target.pathAndQuery = std::string(parts.query ? basePath : basePathAndQuery);
    } else if (referencePath.front() == '/') {
      target.pathAndQuery = parts.path;
    } else {
      const std::string merged =
          std::string(basePath.substr(0, basePath.rfind('/') + 1)) + Encode(referencePath, InPath);
      target.pathAndQuery = RemoveDotSegments(merged);
    }
    AppendQuery(parts.query, target.pathAndQuery);
    return target;
  } catch (const Problem&) {
    return std::nullopt;
  }
}

namespace Redirect {

bool IsRedirectStatus(long status) {
  // 304, 305 and 306 fall in the gap and are not followed.
  return (status >= 300 && status <= 303) || status == 307 || status == 308;
}

bool TurnsIntoGet(long status) { return status >= 300 && status <= 303; }

bool MayFollow(std::string_view from, std::string_view to) {
  if (to != "http" && to != "https") return false;
  return !(from == "https" && to == "http");
}

}  // namespace Redirect
}  // namespace TovraneConnector::Platform::Http
