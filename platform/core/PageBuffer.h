#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

namespace TovraneConnector::Platform {

// A block of bytes of a fixed size taken straight from the operating system, for a whole
// document read into memory: its bytes are not initialised (the file's bytes overwrite them
// at once), and its pages come in cheaply as they are first written (in 2 MiB pages where the
// system offers them). Move-only; the memory goes back to the system when the buffer is
// destroyed. Raises std::bad_alloc when the system has no memory to give.
class PageBuffer {
 public:
  PageBuffer() = default;
  explicit PageBuffer(size_t size) : data_(size == 0 ? nullptr : Allocate(size)), size_(size) {}
  PageBuffer(PageBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  PageBuffer& operator=(PageBuffer&& other) noexcept {
    PageBuffer gone(std::move(*this));
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    return *this;
  }
  ~PageBuffer() {
    if (data_ != nullptr) Release(data_, size_);
  }

  // Null when the size is 0.
  char* data() { return data_; }
  const char* data() const { return data_; }
  size_t size() const { return size_; }
  std::string_view view() const { return {data_, size_}; }

 private:
  // The system's part, one implementation per system.
  static char* Allocate(size_t size);
  static void Release(char* data, size_t size) noexcept;

  char* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace TovraneConnector::Platform
