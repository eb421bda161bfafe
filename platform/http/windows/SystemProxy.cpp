#include "platform/http/SystemProxy.h"

#include <windows.h>
#include <winhttp.h>

#include <string>
#include <vector>

#include "platform/core/SharedLibrary.h"
#include "platform/core/windows/SystemText.h"
#include "platform/text/Text.h"

namespace TovraneConnector::Platform::Http {

namespace {

// The WinHTTP functions used here. WinHTTP is opened on the first request that asks for the
// system's proxy, like libcurl: a run that makes no request never loads it.
struct WinHttpApi {
  SharedLibrary library{"winhttp.dll"};
  decltype(&WinHttpGetIEProxyConfigForCurrentUser) getUserConfig =
      Resolve<decltype(&WinHttpGetIEProxyConfigForCurrentUser)>(
          "WinHttpGetIEProxyConfigForCurrentUser");
  decltype(&WinHttpOpen) open = Resolve<decltype(&WinHttpOpen)>("WinHttpOpen");
  decltype(&WinHttpGetProxyForUrl) getProxyForUrl =
      Resolve<decltype(&WinHttpGetProxyForUrl)>("WinHttpGetProxyForUrl");
  decltype(&WinHttpCloseHandle) closeHandle =
      Resolve<decltype(&WinHttpCloseHandle)>("WinHttpCloseHandle");

  template <class Function>
  Function Resolve(const char* name) const {
    return reinterpret_cast<Function>(library.Symbol(name));
  }
};

const WinHttpApi& WinHttp() {
  static const WinHttpApi api;
  return api;
}

// A text that WinHTTP allocated for the caller.
class GlobalText {
 public:
  explicit GlobalText(wchar_t* text = nullptr) : text_(text) {}
  GlobalText(const GlobalText&) = delete;
  GlobalText& operator=(const GlobalText&) = delete;
  ~GlobalText() {
    if (text_ != nullptr) ::GlobalFree(text_);
  }
  std::string Utf8() const { return text_ != nullptr ? Windows::FromWide(text_) : std::string(); }

 private:
  wchar_t* text_;
};

class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  ~InternetHandle() {
    if (handle_ != nullptr) WinHttp().closeHandle(handle_);
  }
  HINTERNET get() const { return handle_; }

 private:
  HINTERNET handle_;
};

// The entries of a proxy or bypass list, which the system separates by ";" or blanks.
std::vector<std::string_view> Entries(std::string_view list) {
  std::vector<std::string_view> entries;
  size_t start = 0;
  while (start < list.size()) {
    const size_t end = list.find_first_of("; \t\r\n", start);
    const size_t stop = end == std::string_view::npos ? list.size() : end;
    if (stop > start) entries.push_back(list.substr(start, stop - start));
    start = stop + 1;
  }
  return entries;
}

// The proxy that a list such as "a:1" or "http=a:1;https=b:2" names for `scheme`: the entry
// for the scheme, else an entry without a scheme (for all of them); empty when none serves.
std::string ProxyForScheme(std::string_view list, std::string_view scheme) {
  std::string_view anyScheme;
  for (const std::string_view entry : Entries(list)) {
    const size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
      if (anyScheme.empty()) anyScheme = entry;
    } else if (Text::EqualsIgnoringAsciiCase(entry.substr(0, equals), scheme)) {
      return std::string(entry.substr(equals + 1));
    }
  }
  return std::string(anyScheme);
}

// Whether `host` matches `pattern`, in which "*" stands for any run of characters; ASCII
// letters match either case.
bool MatchesPattern(std::string_view host, std::string_view pattern) {
  if (pattern.empty()) return host.empty();
  if (pattern.front() == '*') {
    for (size_t skip = 0; skip <= host.size(); ++skip) {
      if (MatchesPattern(host.substr(skip), pattern.substr(1))) return true;
    }
    return false;
  }
  return !host.empty() && Text::EqualsIgnoringAsciiCase(host.substr(0, 1), pattern.substr(0, 1)) &&
         MatchesPattern(host.substr(1), pattern.substr(1));
}

bool IsLoopback(std::string_view host) {
  return Text::EqualsIgnoringAsciiCase(host, "localhost") || host == "::1" ||
         host.starts_with("127.");
}

// Whether the bypass list sends a request to `host` past the proxy: an entry matches the
// host name ("*.example.com", "10.*"), and "<local>" stands for the local machine and for
// every host name without a dot. libcurl's own bypass list has neither wildcards in the
// middle nor local names, so the list is applied here to the one host the choice is for.
bool Bypassed(std::string_view bypassList, std::string_view host) {
  for (const std::string_view entry : Entries(bypassList)) {
    if (Text::EqualsIgnoringAsciiCase(entry, "<local>")) {
      if (IsLoopback(host) || host.find_first_of(".:") == std::string_view::npos) return true;
    } else if (MatchesPattern(host, entry)) {
      return true;
    }
  }
  return false;
}

// The host of `address` as a bypass list names it: an IPv6 address without its brackets.
std::string_view BareHost(const Address& address) {
  std::string_view host = address.host;
  if (host.starts_with('[')) host = host.substr(1, host.size() - 2);
  return host;
}

// The proxy that the configuration script (found by auto-detection, or at `scriptUrl`)
// names for `url`: "" for a direct connection, nothing when no script gives an answer.
std::optional<std::string> ScriptedProxy(const std::wstring& url, bool autoDetect,
                                         const wchar_t* scriptUrl, std::string_view scheme) {
  const InternetHandle session(WinHttp().open(L"TovraneConnector", WINHTTP_ACCESS_TYPE_NO_PROXY,
                                              WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (session.get() == nullptr) return std::nullopt;
  WINHTTP_AUTOPROXY_OPTIONS options{};
  if (autoDetect) {
    options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
    options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
  }
  if (scriptUrl != nullptr) {
    options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
    options.lpszAutoConfigUrl = scriptUrl;
  }
  options.fAutoLogonIfChallenged = TRUE;
  WINHTTP_PROXY_INFO info{};
  if (!WinHttp().getProxyForUrl(session.get(), url.c_str(), &options, &info)) return std::nullopt;
  const GlobalText proxy(info.lpszProxy);
  const GlobalText bypass(info.lpszProxyBypass);
  if (info.dwAccessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY) return std::string();
  return ProxyForScheme(proxy.Utf8(), scheme);
}

}  // namespace

std::optional<ProxyChoice> SystemProxy(const Address& address) {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
  if (!WinHttp().getUserConfig(&config)) return std::nullopt;
  const GlobalText scriptUrl(config.lpszAutoConfigUrl);
  const GlobalText staticProxy(config.lpszProxy);
  const GlobalText bypassList(config.lpszProxyBypass);

  // As the system's own clients do: the configuration script first, when one is set up and
  // answers; then the proxy entered by hand with its bypass list.
  if (config.fAutoDetect || config.lpszAutoConfigUrl != nullptr) {
    if (std::optional<std::string> scripted =
            ScriptedProxy(Windows::ToWide(address.ToUrl()), config.fAutoDetect != FALSE,
                          config.lpszAutoConfigUrl, address.scheme)) {
      return ProxyChoice{std::move(*scripted), {}};
    }
  }
  if (config.lpszProxy == nullptr) return std::nullopt;
  std::string proxy = ProxyForScheme(staticProxy.Utf8(), address.scheme);
  if (proxy.empty() || Bypassed(bypassList.Utf8(), BareHost(address))) return ProxyChoice{};
  return ProxyChoice{std::move(proxy), {}};
}

}  // namespace TovraneConnector::Platform::Http
