#include "platform/http/SystemProxy.h"

#include <windows.h>
#include <winhttp.h>

#include <string>
#include <utility>

#include "platform/core/SharedLibrary.h"
#include "platform/core/windows/SystemText.h"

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

// The proxy of the system's settings, checked as one of the environment is: libcurl would
// drop a malformed one and connect directly.
std::string Checked(std::string proxy, std::string_view source) {
  if (proxy.empty()) return proxy;
  return ParseProxyAddress(proxy, source);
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
      return ProxyChoice{Checked(std::move(*scripted), "the system's proxy configuration script"),
                         {}};
    }
  }
  if (config.lpszProxy == nullptr) return std::nullopt;
  std::string proxy = ProxyForScheme(staticProxy.Utf8(), address.scheme);
  if (proxy.empty() || Bypassed(bypassList.Utf8(), address.host)) return ProxyChoice{};
  return ProxyChoice{Checked(std::move(proxy), "the system's proxy settings"), {}};
}

}  // namespace TovraneConnector::Platform::Http
