/*
 * Decides from status codes and schemes alone whether and how a redirect is followed.
 */
#include "platform/http/Redirect.h"

namespace TovraneConnector::Platform::Http::Redirect {

bool IsRedirectStatus(long status) {
  // 304, 305 and 306 fall in the gap and are not followed.
  return (status >= 300 && status <= 303) || status == 307 || status == 308;
}

bool TurnsIntoGet(long status) { return status >= 300 && status <= 303; }

bool MayFollow(std::string_view from, std::string_view to) {
  if (to != "http" && to != "https") return false;
  return !(from == "https" && to == "http");
}

}  // namespace TovraneConnector::Platform::Http::Redirect
