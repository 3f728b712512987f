#include "huge_pages.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace Vannic::Huge_pages {

void advise(const void* data, std::size_t bytes) {
  constexpr std::uintptr_t page = std::uintptr_t{1} << 21;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
  const std::uintptr_t last = (begin + bytes) & ~(page - 1);
  if (data == nullptr || last <= first) return;
  // Advice only: a refusal (no such pages configured) leaves the memory as it is.
  madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace Vannic::Huge_pages
