#pragma once
// Memory at a page boundary, not zero-filled (the user writes every byte
// before reading it), for reads straight out of the kernel's page cache. A
// block of 2 MiB or more is aligned to 2 MiB and offered huge pages, which
// makes taking a large block from the system far cheaper. data is null when
// the memory could not be had.
#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>

namespace platform {

struct PageBuffer {
  explicit PageBuffer(size_t bytes) {
    constexpr size_t kHuge = size_t{2} << 20;
    const size_t align = bytes >= kHuge ? kHuge : 4096;
    size = (bytes + align - 1) / align * align;
    data = static_cast<char*>(std::aligned_alloc(align, size));
    if (data && align == kHuge) (void)::madvise(data, size, MADV_HUGEPAGE);
  }
  ~PageBuffer() { std::free(data); }
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;

  char* data = nullptr;
  size_t size = 0;
};

}  // namespace platform
