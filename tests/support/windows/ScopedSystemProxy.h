#pragma once

#include <string>
#include <vector>

namespace TovraneConnector::Testing {

// Sets the user's proxy settings of the system (the Internet settings in the registry) for
// the life of the object and puts the earlier values back afterwards. They are written in
// both forms that Windows keeps: the binary DefaultConnectionSettings of the Connections key,
// which WinHTTP reads (and the only one that wine reads), and the older ProxyEnable,
// ProxyServer and ProxyOverride values.
class ScopedSystemProxy {
 public:
  ScopedSystemProxy();
  ~ScopedSystemProxy();
  ScopedSystemProxy(const ScopedSystemProxy&) = delete;
  ScopedSystemProxy& operator=(const ScopedSystemProxy&) = delete;

  // A fixed proxy ("127.0.0.1:8080", or "http=a:1;https=b:2") with its bypass list
  // ("example.com;10.*;<local>"), switched on or off; an automatic configuration script's
  // address where `script` is not empty.
  void Set(bool enabled, const std::string& proxy, const std::string& bypass,
           const std::string& script = "");

 private:
  struct Saved;
  std::vector<Saved> saved_;
};

}  // namespace TovraneConnector::Testing
