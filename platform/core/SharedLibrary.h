#pragma once

#include <string>

namespace TovraneConnector::Platform {

// A shared library opened on first use and kept loaded for the rest of the process: libcurl
// and ICU keep caches that their own globals refer to, and closing them at exit would only
// strand those.
class SharedLibrary {
 public:
  // Opens `name`: a soname on Linux (the dynamic loader's search), a DLL file name on
  // Windows, looked for only in the executable's folder and in System32 (never the working
  // directory or PATH, so that no planted DLL is loaded). Raises Failure naming the library
  // and the system's reason when it cannot be opened.
  explicit SharedLibrary(std::string name);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // The address of `symbol`. Raises Failure naming the symbol and the library when the
  // library does not export it.
  void* Symbol(const char* symbol) const;

  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  void* handle_ = nullptr;
};

}  // namespace TovraneConnector::Platform
