/*
 * Replaces the current user's proxy settings in the registry for a while. The constructor records
 * five values, Set overwrites the same five, and the destructor writes the records back or deletes
 * what was not there before. A value added to Set must therefore also join the constructor's list,
 * or it would outlive the object. The settings are shared by the whole user account, so objects
 * that overlap must end in the reverse order of their creation.
 */
#include "tests/support/windows/ScopedSystemProxy.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "tests/support/windows/WideText.h"

namespace TovraneConnector::Testing {

namespace {

constexpr wchar_t kSettingsKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr wchar_t kConnectionsKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";

// The flags of DefaultConnectionSettings.
constexpr uint32_t kDirect = 0x1;
constexpr uint32_t kFixedProxy = 0x2;
constexpr uint32_t kScript = 0x4;

class Key {
 public:
  // Creates the key where it is missing, so reading a value that was never set works on a fresh
  // profile too. The access covers querying, setting and deleting values.
  explicit Key(const wchar_t* path) {
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                        nullptr, &key_, nullptr) != ERROR_SUCCESS) {
      throw std::runtime_error("Cannot open HKCU\\" + Narrow(path));
    }
  }
  ~Key() { RegCloseKey(key_); }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

void Write(const wchar_t* path, const wchar_t* name, DWORD type, const std::string& bytes) {
  const Key key(path);
  if (RegSetValueExW(key.Get(), name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                     static_cast<DWORD>(bytes.size())) != ERROR_SUCCESS) {
    throw std::runtime_error("Cannot write the registry value " + Narrow(name));
  }
}

// The bytes of a REG_SZ value: UTF-16 with its terminating null, which the registry counts in the
// size. "a:1" gives 4 units, so 8 bytes.
std::string Text(const std::string& text) {
  const std::wstring wide = Widen(text) + L'\0';
  return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
}

std::string Number(uint32_t value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// A number, then that many bytes of `text`.
std::string Counted(const std::string& text) {
  // The count is in UTF-8 bytes and no null follows: "a:1" becomes 03 00 00 00 and three bytes.
  return Number(static_cast<uint32_t>(text.size())) + text;
}

}  // namespace

// One value as it was: its type and bytes, or nothing where it did not exist.
struct ScopedSystemProxy::Saved {
  // Both pointers are borrowed from constants and literals, which last as long as the program.
  const wchar_t* path;
  const wchar_t* name;
  std::optional<std::pair<DWORD, std::string>> value;
};

ScopedSystemProxy::ScopedSystemProxy() {
  const std::pair<const wchar_t*, const wchar_t*> values[] = {
      {kConnectionsKey, L"DefaultConnectionSettings"},
      {kSettingsKey, L"ProxyEnable"},
      {kSettingsKey, L"ProxyServer"},
      {kSettingsKey, L"ProxyOverride"},
      {kSettingsKey, L"AutoConfigURL"},
  };
  for (const auto& [path, name] : values) {
    const Key key(path);
    Saved saved{path, name, std::nullopt};
    DWORD type = 0;
    DWORD size = 0;
    // The first call asks only for type and size, the second fetches the bytes. A value that
    // exists but is empty is still recorded, apart from one that is missing.
    if (RegQueryValueExW(key.Get(), name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
      std::string bytes(size, '\0');
      RegQueryValueExW(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()),
                       &size);
      bytes.resize(size);
      saved.value = std::make_pair(type, bytes);
    }
    saved_.push_back(saved);
  }
}

ScopedSystemProxy::~ScopedSystemProxy() {
  for (const Saved& saved : saved_) {
    const Key key(saved.path);
    if (saved.value) {
      RegSetValueExW(key.Get(), saved.name, 0, saved.value->first,
                     reinterpret_cast<const BYTE*>(saved.value->second.data()),
                     static_cast<DWORD>(saved.value->second.size()));
    } else {
      RegDeleteValueW(key.Get(), saved.name);
    }
  }
}

void ScopedSystemProxy::Set(bool enabled, const std::string& proxy, const std::string& bypass,
                            const std::string& script) {
  // The binary form: a version (0x46), a change counter, the flags, then the proxy list, the
  // bypass list and the script's address, each counted; then space the system fills in.
  const uint32_t flags = kDirect | (enabled ? kFixedProxy : 0) | (script.empty() ? 0 : kScript);
  const std::string settings = Number(0x46) + Number(0) + Number(flags) + Counted(proxy) +
                               Counted(bypass) + Counted(script) + std::string(32, '\0');
  Write(kConnectionsKey, L"DefaultConnectionSettings", REG_BINARY, settings);
  Write(kSettingsKey, L"ProxyEnable", REG_DWORD, Number(enabled ? 1 : 0));
  Write(kSettingsKey, L"ProxyServer", REG_SZ, Text(proxy));
  Write(kSettingsKey, L"ProxyOverride", REG_SZ, Text(bypass));
  Write(kSettingsKey, L"AutoConfigURL", REG_SZ, Text(script));
}

}  // namespace TovraneConnector::Testing
