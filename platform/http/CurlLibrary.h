#pragma once

// libcurl, loaded at run time, for the sources of this folder only: no other folder includes
// this header, so no libcurl type is seen outside platform/http.

// Calls go through pointers resolved at run time, so libcurl's type-checking macros, which
// wrap the functions themselves, must stay out of the way.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace TovraneConnector::Platform::Http {

// The libcurl functions the client calls.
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
};

// The functions of libcurl, which is opened, checked and initialised on the first call and
// stays loaded for the rest of the process. Raises HttpClientFailure when it cannot be.
const CurlApi& Curl();

// What `code` means, in words of our own that never quote an address: libcurl's error
// buffer may hold a proxy's address with its password.
std::string_view CurlCodeText(CURLcode code);

// One easy handle: one cookie store and the connections of one exchange only. It owns what
// libcurl keeps pointers to, the header lists and the error buffer, declared before the
// handle so that they outlive it. It cannot be copied or moved: libcurl holds its address.
class Transfer {
 public:
  Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // `value` must have the type the option takes: long, curl_off_t or a pointer. Raises
  // HttpClientFailure when libcurl refuses it.
  template <class T>
  void Set(CURLoption option, T value) {
    static_assert(std::is_same_v<T, long> || std::is_same_v<T, curl_off_t> || std::is_pointer_v<T>);
    const CURLcode result = Curl().easy_setopt(handle_.get(), option, value);
    if (result != CURLE_OK) RaiseRefusedOption(option, result);
  }

  // A header list made of `lines`, kept as long as the transfer, for CURLOPT_HTTPHEADER.
  curl_slist* HeaderList(std::initializer_list<std::string> lines);

  // Runs one request and its answer.
  CURLcode Perform();

  // The status code of the last answer.
  long StatusCode() const;

  // libcurl's own description of the last failed Perform; empty when it gave none.
  std::string_view ErrorDetail() const { return errorText_.data(); }

 private:
  [[noreturn]] static void RaiseRefusedOption(CURLoption option, CURLcode result);

  struct ListCleanup {
    void operator()(curl_slist* list) const { Curl().slist_free_all(list); }
  };
  struct EasyCleanup {
    void operator()(CURL* handle) const { Curl().easy_cleanup(handle); }
  };

  std::vector<std::unique_ptr<curl_slist, ListCleanup>> headerLists_;
  std::array<char, CURL_ERROR_SIZE> errorText_{};
  std::unique_ptr<CURL, EasyCleanup> handle_;
};

}  // namespace TovraneConnector::Platform::Http
