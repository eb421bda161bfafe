#include "platform/http/CurlLibrary.h"

#include <utility>

#include "platform/core/Failure.h"
#include "platform/core/SharedLibrary.h"
#include "platform/http/Environment.h"

namespace TovraneConnector::Platform::Http {

namespace {

// curl_easy_option_by_id needs 7.73.
constexpr unsigned kMinimumCurlVersion = 0x074900;

// The pointer type is deduced from the table's member and cast unchecked, so that member must have
// the exact signature of the function called `name`.
template <class Function>
void Resolve(const SharedLibrary& library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(library.Symbol(name));
}

CurlApi LoadCurl() {
  // libcurl's OpenSSL back end writes every TLS secret to the file this variable names, as
  // soon as it is initialised, and no option turns that off. The connector writes no files.
  Environment::Remove("SSLKEYLOGFILE");
  // TOVRANE_CURL_SONAME: the libcurl whose headers this build was made with (set by CMake).
  static const SharedLibrary library(TOVRANE_CURL_SONAME);
  CurlApi api{};
  Resolve(library, "curl_version_info", api.version_info);
  Resolve(library, "curl_global_init", api.global_init);
  Resolve(library, "curl_easy_init", api.easy_init);
  Resolve(library, "curl_easy_cleanup", api.easy_cleanup);
  Resolve(library, "curl_easy_setopt", api.easy_setopt);
  Resolve(library, "curl_easy_perform", api.easy_perform);
  Resolve(library, "curl_easy_getinfo", api.easy_getinfo);
  Resolve(library, "curl_easy_strerror", api.easy_strerror);
  Resolve(library, "curl_easy_option_by_id", api.easy_option_by_id);
  Resolve(library, "curl_slist_append", api.slist_append);
  Resolve(library, "curl_slist_free_all", api.slist_free_all);
  const curl_version_info_data* info = api.version_info(CURLVERSION_NOW);
  if (info == nullptr || info->version_num < kMinimumCurlVersion) {
    throw HttpClientFailure("The HTTP library " + library.Name() + " is older than 7.73");
  }
  const CURLcode init = api.global_init(CURL_GLOBAL_DEFAULT);
  if (init != CURLE_OK) {
    throw HttpClientFailure(std::string("The HTTP library cannot be initialised: ") +
                            api.easy_strerror(init));
  }
  return api;
}

// If LoadCurl throws, the static stays uninitialised and the next call tries again.
const CurlApi& LoadOnce() {
  static const CurlApi api = LoadCurl();
  return api;
}

}  // namespace

const CurlApi& Curl() {
  try {
    return LoadOnce();
  } catch (const HttpClientFailure&) {
    throw;
  } catch (const Failure& failure) {
    // The loader's failure (no such library, a missing function) is one of the client's.
    throw HttpClientFailure(failure.Text());
  }
}

// The returned view stays valid because it refers to literals or to libcurl's own constant
// strings.
std::string_view CurlCodeText(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
      // Also libcurl's code for a proxy address it cannot parse.
      return "the proxy's address is malformed or its host name cannot be resolved";
    case CURLE_COULDNT_RESOLVE_HOST:
      return "the host name cannot be resolved";
    case CURLE_COULDNT_CONNECT:
      return "no connection can be made";
    case CURLE_PROXY:
      return "the proxy refused or broke the connection";
    // libcurl also reports this code for an HTTP/0.9 answer that it was not allowed to accept.
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
      return "what came back is not an HTTP/1.0 or HTTP/1.1 answer";
    case CURLE_GOT_NOTHING:
      return "the connection closed without an answer";
    case CURLE_PARTIAL_FILE:
      return "the connection closed before the whole answer had arrived";
    case CURLE_SEND_ERROR:
      return "the connection broke while the request was being sent";
    case CURLE_RECV_ERROR:
      return "the connection broke while the answer was being received";
    case CURLE_SSL_CONNECT_ERROR:
      return "the TLS handshake failed";
    case CURLE_PEER_FAILED_VERIFICATION:
      return "the server's certificate cannot be verified";
    default:
      // libcurl's texts by code are fixed and name no address.
      return Curl().easy_strerror(code);
  }
}

Transfer::Transfer() : handle_(Curl().easy_init()) {
  if (!handle_) throw HttpClientFailure("The HTTP library cannot start a transfer");
  // libcurl keeps this pointer, so the buffer must stay in place as long as the handle uses it.
  Set(CURLOPT_ERRORBUFFER, errorText_.data());
}

curl_slist* Transfer::HeaderList(std::initializer_list<std::string> lines) {
  std::unique_ptr<curl_slist, ListCleanup> list;
  for (const auto& line : lines) {
    curl_slist* longer = Curl().slist_append(list.get(), line.c_str());
    if (longer == nullptr) throw HttpClientFailure("Out of memory for the request's headers");
    // Appending to a non-empty list returns the same head, so reset without release would free the
    // list just extended. A failed append leaves the old list with `list`, which frees it.
    list.release();
    list.reset(longer);
  }
  // libcurl does not copy a list set as an option, so the Transfer keeps it; callers must not free
  // the returned pointer.
  headerLists_.push_back(std::move(list));
  return headerLists_.back().get();
}

CURLcode Transfer::Perform() {
  // Clears the text of an earlier run, which could otherwise pass for this one's.
  errorText_[0] = '\0';
  return Curl().easy_perform(handle_.get());
}

long Transfer::StatusCode() const {
  // Must be a long, the type libcurl writes through the untyped argument; it stays 0 when no
  // status has arrived.
  long status = 0;
  const CURLcode result = Curl().easy_getinfo(handle_.get(), CURLINFO_RESPONSE_CODE, &status);
  if (result != CURLE_OK) {
    throw HttpClientFailure(std::string("The answer's status cannot be read: ") +
                            Curl().easy_strerror(result));
  }
  return status;
}

void Transfer::RaiseRefusedOption(CURLoption option, CURLcode result) {
  // Null for an option the loaded library does not know; the message then gives its number.
  const curl_easyoption* described = Curl().easy_option_by_id(option);
  throw HttpClientFailure("The HTTP library refused the option " +
                          (described ? std::string(described->name) : std::to_string(option)) +
                          ": " + Curl().easy_strerror(result));
}

}  // namespace TovraneConnector::Platform::Http
