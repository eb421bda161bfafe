#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http/RequestBody.h"

namespace TovraneConnector::Platform::Http {

// The limits of one exchange. The connector always uses the defaults; tests shorten them.
struct HttpClientLimits {
  // For the whole exchange, from the start of sending to the last byte of the last answer,
  // redirects included.
  std::chrono::milliseconds timeout = std::chrono::seconds(100);
  // For the heads of one hop together: every status line, header line and empty line of the
  // answer and of the interim answers before it (not the trailers after a chunked body).
  size_t maxHeaderBytes = 64 * 1024;
  // For the body of one answer; a declared length over it is refused before the body is read.
  uint64_t maxBodyBytes = 2'147'483'647;
};

// The time-out for the next hop of an exchange that must end by `deadline`: the whole
// milliseconds left; nullopt when less than one is left (libcurl reads 0 as no time-out).
std::optional<std::chrono::milliseconds> TimeLeft(std::chrono::steady_clock::time_point deadline,
                                                  std::chrono::steady_clock::time_point now);

// The text of the time-out failure of an exchange with `shownAddress` under `limit`, which it
// names in seconds (with the fraction it has, to the millisecond).
std::string TimeoutText(std::string_view shownAddress, std::chrono::milliseconds limit);

// The final answer of an exchange, held whole in memory.
struct HttpResponse {
  int statusCode = 0;
  // The text after the status code on the status line; empty when the line has none.
  std::string reasonPhrase;
  // The value of the Content-Type header; empty when the answer has none.
  std::string contentType;
  // The body's bytes exactly as received (no content decoding is undone).
  std::string body;

  bool IsSuccessStatusCode() const { return statusCode >= 200 && statusCode <= 299; }
  // Raises HttpStatusFailure, naming the status code and the reason phrase, unless the
  // status lies in 200 to 299.
  void EnsureSuccessStatusCode() const;
  // The body as UTF-8 text (see DecodeAnswerText).
  std::string ReadAsText() const;
};

// An HTTP/1.1 client over libcurl, which is loaded on the first request. Each Post is one
// exchange with a cookie store of its own: the POST and the redirects that follow it (at
// most 50; 300 to 303 repeat as GET without a body, 307 and 308 repeat the POST; https to
// http is not followed), each sent once, on a new connection that no other request uses. The
// request carries only Host, Content-Type and Content-Length (a user name and password in an
// address are dropped, never sent); the proxy comes from the environment (see ChooseProxy);
// TLS uses the platform's verification. Only HTTP/1.0 and HTTP/1.1 answers are read.
class HttpClient {
 public:
  explicit HttpClient(HttpClientLimits limits = {}) : limits_(limits) {}

  // Sends `body` to `address`. Raises InvalidAddressFailure for a text that is not an
  // absolute address and UnsupportedSchemeFailure for a scheme other than http and https,
  // both before any connection; ConnectionFailure, TimeoutFailure or HttpClientFailure
  // when the exchange fails.
  HttpResponse Post(std::string_view address, const RequestBody& body) const;

 private:
  HttpClientLimits limits_;
};

}  // namespace TovraneConnector::Platform::Http
