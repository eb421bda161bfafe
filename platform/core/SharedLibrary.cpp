/*
 * Loads a library by name and looks up its functions, turning each loader failure into a Failure.
 */
#include "platform/core/SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

#include "platform/core/Failure.h"

namespace TovraneConnector::Platform {

SharedLibrary::SharedLibrary(std::string name) : name_(std::move(name)) {
  // RTLD_NOW resolves all functions at once, so an unresolved one fails here and not at its first
  // call.
  handle_ = ::dlopen(name_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = ::dlerror();
    throw Failure("The library " + name_ + " cannot be loaded" +
                  (reason != nullptr ? std::string(": ") + reason : std::string()));
  }
}

void* SharedLibrary::Symbol(const char* symbol) const {
  ::dlerror();
  void* address = ::dlsym(handle_, symbol);
  // A null address counts as missing.
  if (address == nullptr) {
    throw Failure(std::string("The function ") + symbol + " is missing from " + name_);
  }
  return address;
}

}  // namespace TovraneConnector::Platform
