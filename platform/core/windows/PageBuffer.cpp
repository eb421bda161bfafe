#include "platform/core/PageBuffer.h"

#include <new>

#include <windows.h>

namespace TovraneConnector::Platform {

// Committed pages straight from the system, zeroed by it on first touch. Large pages would
// need the "lock pages in memory" privilege, which users do not have, so these are plain.
char* PageBuffer::Allocate(size_t size) {
  void* data = ::VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (data == nullptr) throw std::bad_alloc();
  return static_cast<char*>(data);
}

void PageBuffer::Release(char* data, size_t) noexcept { ::VirtualFree(data, 0, MEM_RELEASE); }

}  // namespace TovraneConnector::Platform
