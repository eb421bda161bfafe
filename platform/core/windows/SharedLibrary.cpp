#include "platform/core/SharedLibrary.h"

#include <windows.h>

#include <utility>

#include "platform/core/Failure.h"
#include "platform/core/windows/SystemText.h"

namespace TovraneConnector::Platform {

SharedLibrary::SharedLibrary(std::string name) : name_(std::move(name)) {
  // Only the executable's folder and System32 are searched, for the library and for the DLLs
  // it imports in turn: never the working directory or PATH, where a planted DLL may lie.
  handle_ = ::LoadLibraryExW(Windows::ToWide(name_).c_str(), nullptr,
                             LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (handle_ == nullptr) {
    throw Failure("The library " + name_ +
                  " cannot be loaded: " + Windows::SystemMessage(::GetLastError()));
  }
}

void* SharedLibrary::Symbol(const char* symbol) const {
  const FARPROC address = ::GetProcAddress(static_cast<HMODULE>(handle_), symbol);
  if (address == nullptr) {
    throw Failure(std::string("The function ") + symbol + " is missing from " + name_);
  }
  return reinterpret_cast<void*>(address);
}

}  // namespace TovraneConnector::Platform
