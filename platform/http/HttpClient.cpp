#include "platform/http/HttpClient.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/core/Failure.h"
#include "platform/http/Address.h"
#include "platform/http/AnswerText.h"
#include "platform/http/CurlLibrary.h"
#include "platform/http/ProxySettings.h"
#include "platform/http/Redirect.h"
#include "platform/text/Text.h"

namespace TovraneConnector::Platform::Http {

namespace {

// The text after the second blank of a status line ("HTTP/1.1 200 OK" gives "OK"), without
// its line end; empty when the line has no reason phrase.
std::string ReasonPhrase(std::string_view statusLine) {
  while (!statusLine.empty() && (statusLine.back() == '\n' || statusLine.back() == '\r')) {
    statusLine.remove_suffix(1);
  }
  const size_t first = statusLine.find(' ');
  if (first == std::string_view::npos) return {};
  const size_t second = statusLine.find(' ', first + 1);
  if (second == std::string_view::npos) return {};
  return std::string(statusLine.substr(second + 1));
}

// Whether a line is a status line, as libcurl reads one (its prefix in any case).
bool IsStatusLine(std::string_view line) {
  return line.size() >= 5 && Text::EqualsIgnoringAsciiCase(line.substr(0, 5), "HTTP/");
}

// Whether a status line is one of HTTP/1.0 or HTTP/1.1 (the version is case-sensitive).
bool IsHttp1StatusLine(std::string_view line) {
  return line.starts_with("HTTP/1.0 ") || line.starts_with("HTTP/1.1 ");
}

std::string TimeoutText(const Address& address, std::chrono::milliseconds limit) {
  const long long ms = limit.count();
  std::string text = std::to_string(ms / 1000);
  if (ms % 1000 != 0) {
    std::array<char, 8> fraction{};
    std::snprintf(fraction.data(), fraction.size(), ".%03lld", ms % 1000);
    std::string digits(fraction.data());
    while (digits.back() == '0') digits.pop_back();
    text += digits;
  }
  return "No complete answer from " + ShowAddress(address) + " within " + text + " seconds";
}

// Why a callback stopped the transfer.
enum class Stop { None, HeaderLimit, BodyLimit, OutOfMemory, NotHttp1, LengthsDiffer };

// What the callbacks of one exchange share: the body being sent and the answer being
// received.
struct Exchange {
  const RequestBody* body = nullptr;
  size_t piece = 0;
  size_t offset = 0;

  HttpClientLimits limits;
  std::string reasonPhrase;
  std::string contentType;
  std::string location;
  // The first Content-Length value of the answer; every later one must be the same.
  std::optional<std::string> contentLength;
  std::string answerBody;
  size_t headerBytes = 0;
  Stop stop = Stop::None;

  void StartAnswer() {
    reasonPhrase.clear();
    contentType.clear();
    location.clear();
    contentLength.reset();
    answerBody.clear();
    headerBytes = 0;
  }

  // Records one Content-Length header, whose value may be a list; false when a value
  // differs from one seen before, which leaves the body's end a guess.
  bool AddContentLength(std::string_view value) {
    for (;;) {
      const size_t comma = value.find(',');
      const std::string_view length = Text::Trim(value.substr(0, comma));
      if (!contentLength) contentLength = length;
      if (*contentLength != length) return false;
      if (comma == std::string_view::npos) return true;
      value.remove_prefix(comma + 1);
    }
  }
};

// Each line of an answer's head, status line included; every status line (an interim 100
// answer, a proxy's answer to CONNECT, the real answer) starts the answer anew.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  const size_t length = size * count;
  const std::string_view line(data, length);
  try {
    if (IsStatusLine(line)) {
      if (!IsHttp1StatusLine(line)) {
        exchange.stop = Stop::NotHttp1;
        return 0;
      }
      exchange.StartAnswer();
      exchange.reasonPhrase = ReasonPhrase(line);
    }
    exchange.headerBytes += length;
    if (exchange.headerBytes > exchange.limits.maxHeaderBytes) {
      exchange.stop = Stop::HeaderLimit;
      return 0;
    }
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      const std::string_view name = line.substr(0, colon);
      const std::string_view value = Text::Trim(line.substr(colon + 1));
      if (Text::EqualsIgnoringAsciiCase(name, "Content-Type")) {
        exchange.contentType = value;
      } else if (Text::EqualsIgnoringAsciiCase(name, "Location")) {
        exchange.location = value;
      } else if (Text::EqualsIgnoringAsciiCase(name, "Content-Length") &&
                 !exchange.AddContentLength(value)) {
        exchange.stop = Stop::LengthsDiffer;
        return 0;
      }
    }
  } catch (const std::bad_alloc&) {
    exchange.stop = Stop::OutOfMemory;
    return 0;
  }
  return length;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  const size_t length = size * count;
  if (exchange.answerBody.size() + length > exchange.limits.maxBodyBytes) {
    exchange.stop = Stop::BodyLimit;
    return 0;
  }
  try {
    exchange.answerBody.append(data, length);
  } catch (const std::bad_alloc&) {
    exchange.stop = Stop::OutOfMemory;
    return 0;
  }
  return length;
}

// Hands libcurl the body piece by piece, straight from the pieces that hold it.
size_t OnRead(char* buffer, size_t size, size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  const auto& pieces = exchange.body->Pieces();
  const size_t room = size * count;
  size_t written = 0;
  while (written < room && exchange.piece < pieces.size()) {
    const std::string_view piece = pieces[exchange.piece];
    const size_t n = std::min(room - written, piece.size() - exchange.offset);
    // An empty document's piece has no storage at all.
    if (n > 0) std::memcpy(buffer + written, piece.data() + exchange.offset, n);
    written += n;
    exchange.offset += n;
    if (exchange.offset == piece.size()) {
      ++exchange.piece;
      exchange.offset = 0;
    }
  }
  return written;
}

// Raises the failure kind of a transfer that ended with `result`. libcurl's own description
// is added only for a direct connection: through a proxy it may quote the proxy's address,
// password included.
[[noreturn]] void RaiseFailure(CURLcode result, const Transfer& transfer, const Exchange& exchange,
                               const Address& address, bool direct) {
  const std::string shown = ShowAddress(address);
  switch (exchange.stop) {
    case Stop::HeaderLimit:
      throw HttpClientFailure("The answer from " + shown + " has header lines over " +
                              std::to_string(exchange.limits.maxHeaderBytes) + " bytes");
    case Stop::BodyLimit:
      throw HttpClientFailure("The answer from " + shown + " has a body over " +
                              std::to_string(exchange.limits.maxBodyBytes) + " bytes");
    case Stop::OutOfMemory:
      throw HttpClientFailure("Out of memory for the answer from " + shown);
    case Stop::NotHttp1:
      throw ConnectionFailure("The answer from " + shown +
                              " is not an HTTP/1.0 or HTTP/1.1 answer");
    case Stop::LengthsDiffer:
      throw ConnectionFailure("The answer from " + shown +
                              " gives two Content-Length values that differ");
    case Stop::None:
      break;
  }
  if (result == CURLE_OPERATION_TIMEDOUT) {
    throw TimeoutFailure(TimeoutText(address, exchange.limits.timeout));
  }
  std::string text = "The request to " + shown + " failed: " + std::string(CurlCodeText(result));
  if (direct && !transfer.ErrorDetail().empty()) {
    text.append(" (").append(transfer.ErrorDetail()).append(")");
  }
  switch (result) {
    case CURLE_URL_MALFORMAT:
      throw InvalidAddressFailure(text);
    case CURLE_OUT_OF_MEMORY:
    case CURLE_READ_ERROR:
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_SEND_FAIL_REWIND:
    case CURLE_WRITE_ERROR:
      throw HttpClientFailure(text);
    default:
      throw ConnectionFailure(text);
  }
}

}  // namespace

void HttpResponse::EnsureSuccessStatusCode() const {
  if (IsSuccessStatusCode()) return;
  throw HttpStatusFailure("The answer's status " + std::to_string(statusCode) + " (" +
                          reasonPhrase + ") does not indicate success");
}

std::string HttpResponse::ReadAsText() const { return DecodeAnswerText(contentType, body); }

HttpResponse HttpClient::Post(std::string_view address, const RequestBody& body) const {
  Address current = ParseAddress(address);
  const auto deadline = std::chrono::steady_clock::now() + limits_.timeout;

  Exchange exchange;
  exchange.body = &body;
  exchange.limits = limits_;

  Transfer transfer;
  transfer.Set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // Time-outs are kept by libcurl's own clock, never by signals, which belong to the process.
  transfer.Set(CURLOPT_NOSIGNAL, 1L);
  // An empty cookie file turns the cookie engine on with an empty store that lives and dies
  // with this transfer.
  transfer.Set(CURLOPT_COOKIEFILE, "");
  // Redirects are followed below, where the method, body and headers of each hop are set.
  transfer.Set(CURLOPT_FOLLOWLOCATION, 0L);
  transfer.Set(CURLOPT_HTTP_CONTENT_DECODING, 0L);
  // Every hop goes out on a connection of its own, closed when its answer is in. libcurl
  // sends a request again by itself only when a connection it reused dies before the answer;
  // with no connection ever reused, nothing is sent twice, and a connection that closes
  // without an answer is a failure. There is no seek function either: the body is started
  // anew by the loop below, and libcurl, unable to rewind it, could not send it again.
  transfer.Set(CURLOPT_FRESH_CONNECT, 1L);
  transfer.Set(CURLOPT_FORBID_REUSE, 1L);
  transfer.Set(CURLOPT_HEADERFUNCTION, &OnHeader);
  transfer.Set(CURLOPT_HEADERDATA, static_cast<void*>(&exchange));
  transfer.Set(CURLOPT_WRITEFUNCTION, &OnBody);
  transfer.Set(CURLOPT_WRITEDATA, static_cast<void*>(&exchange));
  transfer.Set(CURLOPT_READFUNCTION, &OnRead);
  transfer.Set(CURLOPT_READDATA, static_cast<void*>(&exchange));
  // 1 MiB in place of the default 64 KiB: a large document goes out in a sixteenth of the
  // read callbacks and sends (memory stays within a document plus 1 MiB).
  transfer.Set(CURLOPT_UPLOAD_BUFFERSIZE, 1L << 20);

  // Empty headers remove what libcurl would add on its own: Accept, the Expect of a large
  // body (which would hold the body back for a second) and a proxy's Proxy-Connection.
  // libcurl puts Content-Length after the listed Content-Type.
  curl_slist* const postHeaders = transfer.HeaderList(
      {"Accept:", "Expect:", "Proxy-Connection:", "Content-Type: " + body.ContentType()});
  curl_slist* const getHeaders = transfer.HeaderList({"Accept:", "Expect:", "Proxy-Connection:"});

  bool post = true;
  for (int redirects = 0;; ++redirects) {
    // libcurl is given the normalised address, which carries no user name or password.
    const std::string url = current.ToUrl();
    transfer.Set(CURLOPT_URL, url.c_str());
    // Both are always set, so that libcurl's own reading of the environment never applies.
    const ProxyChoice proxy = ChooseProxy(current);
    transfer.Set(CURLOPT_PROXY, proxy.proxy.c_str());
    transfer.Set(CURLOPT_NOPROXY, proxy.noProxy.c_str());
    if (post) {
      transfer.Set(CURLOPT_POST, 1L);
      transfer.Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.Length()));
      transfer.Set(CURLOPT_HTTPHEADER, postHeaders);
      exchange.piece = 0;
      exchange.offset = 0;
    } else {
      transfer.Set(CURLOPT_HTTPGET, 1L);
      transfer.Set(CURLOPT_HTTPHEADER, getHeaders);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) throw TimeoutFailure(TimeoutText(current, limits_.timeout));
    transfer.Set(CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));

    exchange.StartAnswer();
    exchange.stop = Stop::None;
    const CURLcode result = transfer.Perform();
    if (result != CURLE_OK) {
      RaiseFailure(result, transfer, exchange, current, proxy.proxy.empty());
    }
    const long status = transfer.StatusCode();

    if (Redirect::IsRedirectStatus(status) && !exchange.location.empty() &&
        redirects < Redirect::kMaxRedirects) {
      std::optional<Address> next = ResolveLocation(current, exchange.location);
      if (next && Redirect::MayFollow(current.scheme, next->scheme)) {
        if (Redirect::TurnsIntoGet(status)) post = false;
        current = std::move(*next);
        continue;
      }
    }
    return HttpResponse{static_cast<int>(status), std::move(exchange.reasonPhrase),
                        std::move(exchange.contentType), std::move(exchange.answerBody)};
  }
}

}  // namespace TovraneConnector::Platform::Http
