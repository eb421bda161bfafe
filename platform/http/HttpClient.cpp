#include "platform/http/HttpClient.h"

// Calls go through pointers resolved at run time, so libcurl's type-checking macros, which
// wrap the functions themselves, must stay out of the way.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/core/Failure.h"
#include "platform/core/SharedLibrary.h"
#include "platform/http/AnswerText.h"
#include "platform/http/ProxySettings.h"
#include "platform/http/Redirect.h"
#include "platform/text/Text.h"

// The soname of the libcurl whose headers this build was made with (set by CMake).
#ifndef TOVRANE_CURL_SONAME
#define TOVRANE_CURL_SONAME "libcurl.so.4"
#endif

namespace TovraneConnector::Platform::Http {

namespace {

// curl_url_strerror and curl_easy_option_by_id need 7.80.
constexpr unsigned kMinimumCurlVersion = 0x075000;

// The libcurl functions the client calls, resolved once from the library opened on the first
// request.
struct CurlApi {
  decltype(&curl_version_info) version_info;
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_easy_option_by_id) easy_option_by_id;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
  decltype(&curl_url) url;
  decltype(&curl_url_cleanup) url_cleanup;
  decltype(&curl_url_set) url_set;
  decltype(&curl_url_get) url_get;
  decltype(&curl_url_strerror) url_strerror;
  decltype(&curl_free) free;
};

// Failures of the library's loading are the HTTP client's failures.
template <class Function>
void Resolve(const SharedLibrary& library, const char* name, Function& function) {
  try {
    function = reinterpret_cast<Function>(library.Symbol(name));
  } catch (const HttpClientFailure&) {
    throw;
  } catch (const Failure& failure) {
    throw HttpClientFailure(failure.what());
  }
}

const SharedLibrary& OpenCurl() {
  try {
    static const SharedLibrary library(TOVRANE_CURL_SONAME);
    return library;
  } catch (const Failure& failure) {
    throw HttpClientFailure(failure.what());
  }
}

CurlApi LoadCurl() {
  CurlApi api{};
  const SharedLibrary& handle = OpenCurl();
  Resolve(handle, "curl_version_info", api.version_info);
  Resolve(handle, "curl_global_init", api.global_init);
  Resolve(handle, "curl_easy_init", api.easy_init);
  Resolve(handle, "curl_easy_cleanup", api.easy_cleanup);
  Resolve(handle, "curl_easy_setopt", api.easy_setopt);
  Resolve(handle, "curl_easy_perform", api.easy_perform);
  Resolve(handle, "curl_easy_getinfo", api.easy_getinfo);
  Resolve(handle, "curl_easy_strerror", api.easy_strerror);
  Resolve(handle, "curl_easy_option_by_id", api.easy_option_by_id);
  Resolve(handle, "curl_slist_append", api.slist_append);
  Resolve(handle, "curl_slist_free_all", api.slist_free_all);
  Resolve(handle, "curl_url", api.url);
  Resolve(handle, "curl_url_cleanup", api.url_cleanup);
  Resolve(handle, "curl_url_set", api.url_set);
  Resolve(handle, "curl_url_get", api.url_get);
  Resolve(handle, "curl_url_strerror", api.url_strerror);
  Resolve(handle, "curl_free", api.free);
  const curl_version_info_data* info = api.version_info(CURLVERSION_NOW);
  if (info == nullptr || info->version_num < kMinimumCurlVersion) {
    throw HttpClientFailure(std::string("The HTTP library ") + TOVRANE_CURL_SONAME +
                            " is older than 7.80");
  }
  const CURLcode init = api.global_init(CURL_GLOBAL_DEFAULT);
  if (init != CURLE_OK) {
    throw HttpClientFailure(std::string("The HTTP library cannot be initialised: ") +
                            api.easy_strerror(init));
  }
  return api;
}

const CurlApi& Curl() {
  static const CurlApi api = LoadCurl();
  return api;
}

struct EasyCleanup {
  void operator()(CURL* handle) const { Curl().easy_cleanup(handle); }
};
struct ListCleanup {
  void operator()(curl_slist* list) const { Curl().slist_free_all(list); }
};
struct UrlCleanup {
  void operator()(CURLU* url) const { Curl().url_cleanup(url); }
};
struct CurlFree {
  void operator()(char* text) const { Curl().free(text); }
};

using HeaderList = std::unique_ptr<curl_slist, ListCleanup>;
using UrlHandle = std::unique_ptr<CURLU, UrlCleanup>;

HeaderList MakeHeaderList(std::initializer_list<std::string> lines) {
  HeaderList list;
  for (const auto& line : lines) {
    curl_slist* longer = Curl().slist_append(list.get(), line.c_str());
    if (longer == nullptr) throw HttpClientFailure("Out of memory for the request's headers");
    list.release();
    list.reset(longer);
  }
  return list;
}

UrlHandle NewUrl() {
  UrlHandle url(Curl().url());
  if (!url) throw HttpClientFailure("Out of memory for an address");
  return url;
}

std::optional<std::string> UrlPart(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (Curl().url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) return std::nullopt;
  const std::unique_ptr<char, CurlFree> owner(text);
  return std::string(text);
}

// An address that the URL API accepted, with its scheme in lower case.
struct Address {
  std::string url;
  std::string scheme;
};

// The user name and password an address may carry are dropped before it is read back: the
// credentials travel only in the body, libcurl would send those of the address as an
// Authorization header, and no password may reach a failure text.
std::optional<Address> ReadAddress(CURLU* url) {
  for (const CURLUPart part : {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_OPTIONS}) {
    if (Curl().url_set(url, part, nullptr, 0) != CURLUE_OK) return std::nullopt;
  }
  auto text = UrlPart(url, CURLUPART_URL);
  auto scheme = UrlPart(url, CURLUPART_SCHEME);
  if (!text || !scheme) return std::nullopt;
  return Address{std::move(*text), std::move(*scheme)};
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

// The address a request goes to, checked before any connection is made.
Address ParseRequestAddress(std::string_view address) {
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

// The target of a redirect: `location` resolved against the address just used; nullopt when
// it cannot be resolved.
std::optional<Address> ResolveLocation(const Address& current, const std::string& location) {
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

std::string TimeoutText(const std::string& url, std::chrono::milliseconds limit) {
  const long long ms = limit.count();
  std::string text = std::to_string(ms / 1000);
  if (ms % 1000 != 0) {
    std::array<char, 8> fraction{};
    std::snprintf(fraction.data(), fraction.size(), ".%03lld", ms % 1000);
    std::string digits(fraction.data());
    while (digits.back() == '0') digits.pop_back();
    text += digits;
  }
  return "No complete answer from " + url + " within " + text + " seconds";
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
  std::string answerBody;
  size_t headerBytes = 0;
  bool headerLimitExceeded = false;
  bool bodyLimitExceeded = false;
  bool outOfMemory = false;

  void StartAnswer() {
    reasonPhrase.clear();
    contentType.clear();
    location.clear();
    answerBody.clear();
    headerBytes = 0;
  }
};

// Each line of an answer's head, status line included; every status line (an interim 100
// answer, a proxy's answer to CONNECT, the real answer) starts the answer anew.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  const size_t length = size * count;
  const std::string_view line(data, length);
  try {
    if (line.substr(0, 5) == "HTTP/") {
      exchange.StartAnswer();
      exchange.reasonPhrase = ReasonPhrase(line);
    }
    exchange.headerBytes += length;
    if (exchange.headerBytes > exchange.limits.maxHeaderBytes) {
      exchange.headerLimitExceeded = true;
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
      }
    }
  } catch (const std::bad_alloc&) {
    exchange.outOfMemory = true;
    return 0;
  }
  return length;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  const size_t length = size * count;
  if (exchange.answerBody.size() + length > exchange.limits.maxBodyBytes) {
    exchange.bodyLimitExceeded = true;
    return 0;
  }
  try {
    exchange.answerBody.append(data, length);
  } catch (const std::bad_alloc&) {
    exchange.outOfMemory = true;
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
    const std::string& piece = pieces[exchange.piece];
    const size_t n = std::min(room - written, piece.size() - exchange.offset);
    std::memcpy(buffer + written, piece.data() + exchange.offset, n);
    written += n;
    exchange.offset += n;
    if (exchange.offset == piece.size()) {
      ++exchange.piece;
      exchange.offset = 0;
    }
  }
  return written;
}

// libcurl rewinds the body when it must send it again (a 307 or 308, a retried connection).
int OnSeek(void* user, curl_off_t offset, int origin) {
  auto& exchange = *static_cast<Exchange*>(user);
  if (origin != SEEK_SET || offset < 0) return CURL_SEEKFUNC_CANTSEEK;
  auto rest = static_cast<uint64_t>(offset);
  const auto& pieces = exchange.body->Pieces();
  exchange.piece = 0;
  exchange.offset = 0;
  while (exchange.piece < pieces.size() && rest >= pieces[exchange.piece].size()) {
    rest -= pieces[exchange.piece].size();
    ++exchange.piece;
  }
  if (exchange.piece == pieces.size() && rest > 0) return CURL_SEEKFUNC_FAIL;
  exchange.offset = static_cast<size_t>(rest);
  return CURL_SEEKFUNC_OK;
}

// One easy handle: one connection and one cookie store, for one exchange only.
class Transfer {
 public:
  Transfer() : handle_(Curl().easy_init()) {
    if (!handle_) throw HttpClientFailure("The HTTP library cannot start a transfer");
    Set(CURLOPT_ERRORBUFFER, errorText_.data());
  }

  // `value` must have the type the option takes: long, curl_off_t or a pointer.
  template <class T>
  void Set(CURLoption option, T value) {
    static_assert(std::is_same_v<T, long> || std::is_same_v<T, curl_off_t> || std::is_pointer_v<T>);
    const CURLcode result = Curl().easy_setopt(handle_.get(), option, value);
    if (result != CURLE_OK) {
      const curl_easyoption* described = Curl().easy_option_by_id(option);
      throw HttpClientFailure(std::string("The HTTP library refused the option ") +
                              (described ? described->name : std::to_string(option).c_str()) +
                              ": " + Curl().easy_strerror(result));
    }
  }

  // Runs one request and its answer; raises the failure kind of a failed transfer.
  void Perform(const Exchange& exchange, const Address& address) {
    errorText_[0] = '\0';
    const CURLcode result = Curl().easy_perform(handle_.get());
    if (result != CURLE_OK) RaiseFailure(result, exchange, address);
  }

  long StatusCode() const {
    long status = 0;
    const CURLcode result = Curl().easy_getinfo(handle_.get(), CURLINFO_RESPONSE_CODE, &status);
    if (result != CURLE_OK) {
      throw HttpClientFailure(std::string("The answer's status cannot be read: ") +
                              Curl().easy_strerror(result));
    }
    return status;
  }

 private:
  [[noreturn]] void RaiseFailure(CURLcode result, const Exchange& exchange,
                                 const Address& address) const {
    const std::string detail =
        errorText_[0] != '\0' ? errorText_.data() : Curl().easy_strerror(result);
    const std::string& url = address.url;
    if (exchange.headerLimitExceeded) {
      throw HttpClientFailure("The answer from " + url + " has header lines over " +
                              std::to_string(exchange.limits.maxHeaderBytes) + " bytes");
    }
    if (exchange.bodyLimitExceeded) {
      throw HttpClientFailure("The answer from " + url + " has a body over " +
                              std::to_string(exchange.limits.maxBodyBytes) + " bytes");
    }
    if (exchange.outOfMemory) {
      throw HttpClientFailure("Out of memory for the answer from " + url);
    }
    switch (result) {
      case CURLE_OPERATION_TIMEDOUT:
        throw TimeoutFailure(TimeoutText(url, exchange.limits.timeout));
      case CURLE_URL_MALFORMAT:
        throw InvalidAddressFailure("The address '" + url + "' is not valid: " + detail);
      case CURLE_OUT_OF_MEMORY:
      case CURLE_READ_ERROR:
      case CURLE_ABORTED_BY_CALLBACK:
      case CURLE_SEND_FAIL_REWIND:
      case CURLE_WRITE_ERROR:
        throw HttpClientFailure("The request to " + url + " failed: " + detail);
      default:
        throw ConnectionFailure("The request to " + url + " failed: " + detail);
    }
  }

  std::unique_ptr<CURL, EasyCleanup> handle_;
  std::array<char, CURL_ERROR_SIZE> errorText_{};
};

}  // namespace

void HttpResponse::EnsureSuccessStatusCode() const {
  if (IsSuccessStatusCode()) return;
  throw HttpStatusFailure("The answer's status " + std::to_string(statusCode) + " (" +
                          reasonPhrase + ") does not indicate success");
}

std::string HttpResponse::ReadAsText() const { return DecodeAnswerText(contentType, body); }

HttpResponse HttpClient::Post(std::string_view address, const RequestBody& body) const {
  Address current = ParseRequestAddress(address);
  const auto deadline = std::chrono::steady_clock::now() + limits_.timeout;

  Exchange exchange;
  exchange.body = &body;
  exchange.limits = limits_;

  Transfer transfer;
  transfer.Set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // An empty cookie file turns the cookie engine on with an empty store that lives and dies
  // with this transfer.
  transfer.Set(CURLOPT_COOKIEFILE, "");
  // Redirects are followed below, where the method, body and headers of each hop are set.
  transfer.Set(CURLOPT_FOLLOWLOCATION, 0L);
  transfer.Set(CURLOPT_HTTP_CONTENT_DECODING, 0L);
  transfer.Set(CURLOPT_HEADERFUNCTION, &OnHeader);
  transfer.Set(CURLOPT_HEADERDATA, static_cast<void*>(&exchange));
  transfer.Set(CURLOPT_WRITEFUNCTION, &OnBody);
  transfer.Set(CURLOPT_WRITEDATA, static_cast<void*>(&exchange));
  transfer.Set(CURLOPT_READFUNCTION, &OnRead);
  transfer.Set(CURLOPT_READDATA, static_cast<void*>(&exchange));
  transfer.Set(CURLOPT_SEEKFUNCTION, &OnSeek);
  transfer.Set(CURLOPT_SEEKDATA, static_cast<void*>(&exchange));

  // Empty headers remove what libcurl would add on its own: Accept, the Expect of a large
  // body (which would hold the body back for a second) and a proxy's Proxy-Connection.
  // libcurl puts Content-Length after the listed Content-Type.
  const HeaderList postHeaders = MakeHeaderList(
      {"Accept:", "Expect:", "Proxy-Connection:", "Content-Type: " + body.ContentType()});
  const HeaderList getHeaders = MakeHeaderList({"Accept:", "Expect:", "Proxy-Connection:"});

  bool post = true;
  for (int redirects = 0;; ++redirects) {
    transfer.Set(CURLOPT_URL, current.url.c_str());
    // Both are always set, so that libcurl's own reading of the environment never applies.
    const ProxyChoice proxy = ChooseProxy(current.url, current.scheme);
    transfer.Set(CURLOPT_PROXY, proxy.proxy.c_str());
    transfer.Set(CURLOPT_NOPROXY, proxy.noProxy.c_str());
    if (post) {
      transfer.Set(CURLOPT_POST, 1L);
      transfer.Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.Length()));
      transfer.Set(CURLOPT_HTTPHEADER, postHeaders.get());
      exchange.piece = 0;
      exchange.offset = 0;
    } else {
      transfer.Set(CURLOPT_HTTPGET, 1L);
      transfer.Set(CURLOPT_HTTPHEADER, getHeaders.get());
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      throw TimeoutFailure(TimeoutText(current.url, limits_.timeout));
    }
    transfer.Set(CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));

    exchange.StartAnswer();
    transfer.Perform(exchange, current);
    const long status = transfer.StatusCode();

    if (Redirect::IsRedirectStatus(status) && !exchange.location.empty() &&
        redirects < Redirect::kMaxRedirects) {
      auto next = ResolveLocation(current, exchange.location);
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
