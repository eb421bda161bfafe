#include "platform/http/HttpClient.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/core/Ascii.h"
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

// Whether a status line is one of HTTP/1.0 or HTTP/1.1 (the version is case-sensitive) with a
// status code of three digits, followed by a blank or the line's end. libcurl reads a code
// out of the start of "200x" and would take such a line.
bool IsHttp1StatusLine(std::string_view line) {
  if (!line.starts_with("HTTP/1.0 ") && !line.starts_with("HTTP/1.1 ")) return false;
  const std::string_view rest = line.substr(9);
  return rest.size() >= 3 && Ascii::IsDigits(rest.substr(0, 3)) &&
         (rest.size() == 3 || rest[3] == ' ' || rest[3] == '\r' || rest[3] == '\n');
}

// Whether a line of a head continues the header line before it (a fold).
bool IsContinuationLine(std::string_view line) {
  return line.starts_with(' ') || line.starts_with('\t');
}

// Whether an HTTP/1.x status line is that of an interim answer, which another answer follows
// on the same connection: 1xx except 101, after which libcurl reads the rest as the body.
bool IsInterimStatusLine(std::string_view line) {
  const std::string_view code = line.substr(9, 3);
  return code.size() == 3 && code[0] == '1' && code != "101";
}

// Whether a line is the empty line that ends a head (libcurl also takes a bare CR or LF).
bool IsEmptyLine(std::string_view line) {
  return line.find_first_not_of("\r\n") == std::string_view::npos;
}

// The value of a Content-Length header as a number of bytes; nullopt when it is not digits
// alone or does not fit.
std::optional<uint64_t> DeclaredLength(std::string_view value) {
  if (value.size() > 19 || !Ascii::IsDigits(value)) return std::nullopt;
  uint64_t length = 0;
  for (const char c : value) length = length * 10 + static_cast<uint64_t>(c - '0');
  return length;
}

// Why a callback stopped the transfer.
enum class Stop { None, HeaderLimit, BodyLimit, OutOfMemory, NotHttp1, LengthsDiffer };

// Where the header callback stands in the heads of one hop.
enum class Head { AwaitingStatusLine, InHead, Ended };

// The headers of an answer that the client reads; every other one is Other.
enum class Field { None, ContentType, Location, ContentLength, TransferEncoding, Other };

Field FieldNamed(std::string_view name) {
  if (Ascii::EqualsIgnoringCase(name, "Content-Type")) return Field::ContentType;
  if (Ascii::EqualsIgnoringCase(name, "Location")) return Field::Location;
  if (Ascii::EqualsIgnoringCase(name, "Content-Length")) return Field::ContentLength;
  if (Ascii::EqualsIgnoringCase(name, "Transfer-Encoding")) return Field::TransferEncoding;
  return Field::Other;
}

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
  // The header line last read, kept until the next line shows that no fold continues it.
  Field pendingField = Field::None;
  std::string pendingValue;
  bool transferEncoded = false;
  bool interim = false;
  std::string answerBody;
  // Counts every line of every head of one hop, interim answers included.
  size_t headerBytes = 0;
  Head head = Head::AwaitingStatusLine;
  Stop stop = Stop::None;

  void StartHop() {
    StartAnswer();
    headerBytes = 0;
    head = Head::AwaitingStatusLine;
    stop = Stop::None;
  }

  void StartAnswer() {
    reasonPhrase.clear();
    contentType.clear();
    location.clear();
    contentLength.reset();
    pendingField = Field::None;
    pendingValue.clear();
    transferEncoded = false;
    interim = false;
    answerBody.clear();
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

  // Makes room once for a body whose length the head declares (libcurl has refused one over
  // the limit already), so that the buffer never grows past it by doubling. A transfer
  // coding frames the body instead, and libcurl then ignores the length.
  void ReserveDeclaredBody() {
    if (transferEncoded || !contentLength) return;
    const std::optional<uint64_t> length = DeclaredLength(*contentLength);
    if (length && *length <= limits.maxBodyBytes) answerBody.reserve(static_cast<size_t>(*length));
  }

  // Reads the header line kept last, its folds joined.
  Stop TakePendingHeader() {
    const Field field = std::exchange(pendingField, Field::None);
    switch (field) {
      case Field::ContentType:
        contentType = std::move(pendingValue);
        break;
      case Field::Location:
        location = std::move(pendingValue);
        break;
      case Field::ContentLength:
        if (!AddContentLength(pendingValue)) return Stop::LengthsDiffer;
        break;
      case Field::TransferEncoding:
        transferEncoded = true;
        break;
      case Field::None:
      case Field::Other:
        break;
    }
    pendingValue.clear();
    return Stop::None;
  }

  // Takes one line of a head. A status line stands only first in a hop or after the empty
  // line of an interim answer; every other line of a head is a header line, whatever it
  // starts with, and one that starts with a blank or a tab continues the header line before
  // it, the fold read as one blank (RFC 7230 3.2.4). Lines after the last head (the trailers
  // of a chunked body) change nothing.
  Stop TakeHeadLine(std::string_view line) {
    if (head == Head::Ended) return Stop::None;
    if (head == Head::AwaitingStatusLine && !IsHttp1StatusLine(line)) return Stop::NotHttp1;
    headerBytes += line.size();
    if (headerBytes > limits.maxHeaderBytes) return Stop::HeaderLimit;
    if (head == Head::AwaitingStatusLine) {
      StartAnswer();
      reasonPhrase = ReasonPhrase(line);
      interim = IsInterimStatusLine(line);
      head = Head::InHead;
      return Stop::None;
    }
    if (pendingField != Field::None && IsContinuationLine(line)) {
      const std::string_view more = Text::Trim(line);
      if (!more.empty()) pendingValue.append(" ").append(more);
      return Stop::None;
    }
    if (const Stop stop = TakePendingHeader(); stop != Stop::None) return stop;
    if (IsEmptyLine(line)) {
      head = interim ? Head::AwaitingStatusLine : Head::Ended;
      if (head == Head::Ended) return EndHead();
      return Stop::None;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return Stop::None;
    pendingField = FieldNamed(line.substr(0, colon));
    pendingValue = Text::Trim(line.substr(colon + 1));
    return Stop::None;
  }

  // Ends the head of the answer. Without a transfer coding its length frames the body, and a
  // length that is not digits alone leaves the body's end unknown (RFC 7230 3.3.3).
  Stop EndHead() {
    if (!transferEncoded && contentLength && !Ascii::IsDigits(*contentLength))
      return Stop::NotHttp1;
    ReserveDeclaredBody();
    return Stop::None;
  }
};

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  const size_t length = size * count;
  try {
    exchange.stop = exchange.TakeHeadLine(std::string_view(data, length));
  } catch (const std::bad_alloc&) {
    exchange.stop = Stop::OutOfMemory;
  }
  return exchange.stop == Stop::None ? length : 0;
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
  Stop stop = exchange.stop;
  // libcurl's own refusals of the same answers as ours: a declared length over the limit
  // (before any of the body is read), and a status line of another version (when libcurl
  // is built without HTTP/2, before the header callback sees it).
  if (stop == Stop::None && result == CURLE_FILESIZE_EXCEEDED) stop = Stop::BodyLimit;
  if (stop == Stop::None && result == CURLE_UNSUPPORTED_PROTOCOL) stop = Stop::NotHttp1;
  switch (stop) {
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
    throw TimeoutFailure(TimeoutText(shown, exchange.limits.timeout));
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

std::optional<std::chrono::milliseconds> TimeLeft(std::chrono::steady_clock::time_point deadline,
                                                  std::chrono::steady_clock::time_point now) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
  if (left.count() <= 0) return std::nullopt;
  return left;
}

std::string TimeoutText(std::string_view shownAddress, std::chrono::milliseconds limit) {
  const long long ms = limit.count();
  std::string text = std::to_string(ms / 1000);
  if (ms % 1000 != 0) {
    std::array<char, 8> fraction{};
    std::snprintf(fraction.data(), fraction.size(), ".%03lld", ms % 1000);
    std::string digits(fraction.data());
    while (digits.back() == '0') digits.pop_back();
    text += digits;
  }
  return "No complete answer from " + std::string(shownAddress) + " within " + text + " seconds";
}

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
  // The proxy's answer to CONNECT opens the tunnel and is not the service's answer.
  transfer.Set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  // A declared length over the limit is refused before any of the body is read.
  transfer.Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBodyBytes));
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
    const std::optional<std::chrono::milliseconds> left =
        TimeLeft(deadline, std::chrono::steady_clock::now());
    if (!left) throw TimeoutFailure(TimeoutText(ShowAddress(current), limits_.timeout));
    transfer.Set(CURLOPT_TIMEOUT_MS, static_cast<long>(left->count()));

    exchange.StartHop();
    const CURLcode result = transfer.Perform();
    if (result != CURLE_OK) {
      RaiseFailure(result, transfer, exchange, current, proxy.proxy.empty());
    }
    // libcurl ends well when the connection closes within a head, once a status line and
    // some headers have come: such an answer is broken, whatever it says.
    if (exchange.head != Head::Ended) {
      throw ConnectionFailure("The request to " + ShowAddress(current) +
                              " failed: the connection closed before the head of the answer "
                              "had ended");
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
