#include "platform/http/CurlAddress.h"

#include <utility>

#include "platform/core/Failure.h"
#include "platform/http/CurlLibrary.h"

namespace TovraneConnector::Platform::Http {

namespace {

// The user name and password an address may carry are dropped before it is read back: the
// credentials travel only in the body, libcurl would send those of the address as an
// Authorization header, and no password may reach a failure text.
std::optional<RequestAddress> ReadAddress(CURLU* url) {
  for (const CURLUPart part : {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_OPTIONS}) {
    if (Curl().url_set(url, part, nullptr, 0) != CURLUE_OK) return std::nullopt;
  }
  auto text = UrlPart(url, CURLUPART_URL);
  auto scheme = UrlPart(url, CURLUPART_SCHEME);
  if (!text || !scheme) return std::nullopt;
  return RequestAddress{std::move(*text), std::move(*scheme)};
}

bool IsHttpScheme(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

// Whether `text` starts with a URI scheme and its colon (RFC 3986: ALPHA *( ALPHA / DIGIT /
// "+" / "-" / "." ) ":"), which tells a garbled absolute address from a relative one.
bool HasSchemePrefix(std::string_view text) {
  const auto isAlpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (text.empty() || !isAlpha(text[0])) return false;
  for (size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ':') return true;
    if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

// `text` as a failure names it: without the "user:password@" that may stand after "://".
std::string WithoutUserInfo(std::string_view text) {
  const size_t separator = text.find("://");
  if (separator == std::string_view::npos) return std::string(text);
  const size_t authority = separator + 3;
  const size_t at =
      text.substr(authority, text.find_first_of("/?#", authority) - authority).rfind('@');
  if (at == std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, authority)).append(text.substr(authority + at + 1));
}

}  // namespace

RequestAddress ParseRequestAddress(std::string_view address) {
  const std::string text(address);
  if (text.find('\0') != std::string::npos) {
    throw InvalidAddressFailure("The address holds a NUL character");
  }
  const std::string shown = WithoutUserInfo(text);
  const UrlHandle url = NewUrl();
  const CURLUcode parsed = Curl().url_set(url.get(), CURLUPART_URL, text.c_str(), 0);
  // libcurl calls every text without "scheme://" a bad or unsupported scheme; only a text
  // that starts with a scheme and its colon is absolute.
  if ((parsed == CURLUE_BAD_SCHEME || parsed == CURLUE_UNSUPPORTED_SCHEME) &&
      !HasSchemePrefix(text)) {
    throw InvalidAddressFailure("The address '" + shown + "' is not an absolute address");
  }
  if (parsed == CURLUE_UNSUPPORTED_SCHEME) {
    throw UnsupportedSchemeFailure("The address '" + shown +
                                   "' has a scheme other than http and https");
  }
  if (parsed != CURLUE_OK) {
    throw InvalidAddressFailure("The address '" + shown +
                                "' is not a valid address: " + Curl().url_strerror(parsed));
  }
  auto result = ReadAddress(url.get());
  if (!result) throw InvalidAddressFailure("The address '" + shown + "' cannot be read back");
  if (!IsHttpScheme(result->scheme)) {
    throw UnsupportedSchemeFailure("The address '" + shown + "' has the scheme " + result->scheme +
                                   ", not http or https");
  }
  return *result;
}

std::optional<RequestAddress> ResolveRedirect(const RequestAddress& current,
                                              const std::string& location) {
  // libcurl 7.88 drops the last path segment when it resolves an empty reference or a bare
  // fragment; both stand for the current address.
  if (location.empty() || location.front() == '#') return current;
  const UrlHandle url = NewUrl();
  if (Curl().url_set(url.get(), CURLUPART_URL, current.url.c_str(), 0) != CURLUE_OK ||
      Curl().url_set(url.get(), CURLUPART_URL, location.c_str(),
                     CURLU_ALLOW_SPACE | CURLU_URLENCODE) != CURLUE_OK) {
    return std::nullopt;
  }
  return ReadAddress(url.get());
}

std::string ShowRequestAddress(const RequestAddress& address) { return address.url; }

}  // namespace TovraneConnector::Platform::Http
