#include "platform/core/PageBuffer.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace TovraneConnector::Platform {

namespace {

// The size of a transparent huge page on x86-64 and most arm64 kernels.
constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

}  // namespace

// An anonymous mapping whose start lies on a 2 MiB boundary, advised for huge pages: one
// page fault then brings in 2 MiB where the kernel has transparent huge pages, and 4 KiB
// pages as usual where it has none or refuses the advice. The kernel hands out its pages
// zeroed on first touch; nothing is written here.
char* PageBuffer::Allocate(size_t size) {
  if (size > SIZE_MAX - kHugePage) throw std::bad_alloc();
  // One huge page more than asked for, so that an aligned start lies within; the unaligned
  // head and the tail beyond the size are given back.
  const size_t mapped = size + kHugePage;
  void* start = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (start == MAP_FAILED) throw std::bad_alloc();
  const auto begin = reinterpret_cast<uintptr_t>(start);
  const uintptr_t aligned = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t pageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const uintptr_t end = (aligned + size + pageSize - 1) & ~(pageSize - 1);
  if (aligned > begin) ::munmap(start, aligned - begin);
  if (begin + mapped > end) ::munmap(reinterpret_cast<void*>(end), begin + mapped - end);
  auto* data = reinterpret_cast<char*>(aligned);
  ::madvise(data, end - aligned, MADV_HUGEPAGE);
  return data;
}

void PageBuffer::Release(char* data, size_t size) noexcept { ::munmap(data, size); }

}  // namespace TovraneConnector::Platform
