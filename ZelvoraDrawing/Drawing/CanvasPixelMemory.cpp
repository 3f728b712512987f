#include "Drawing/CanvasPixelMemory.hpp"

#include <cstdint>
#include <cstdlib>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

// The smallest page a system maps: a block's length is a whole number of them, and a write to each
// faults it in.
constexpr std::size_t smallPage = 4096;

#if defined(__linux__)
std::size_t roundedUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

// A mapping of `length` bytes (a whole number of small pages) starting on a large page, or null:
// mapped a large page longer, then cut to the aligned part. Its whole large pages are advised to
// be large; the rest past the last of them stays in small pages, so that no more is resident than
// the block's own length.
std::byte* mapAligned(std::size_t length) {
  const std::size_t page = CanvasPixelMemory::largePage;
  void* mapped = mmap(nullptr, length + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = roundedUp(start, page);
  if (const std::size_t head = aligned - start; head > 0) munmap(mapped, head);
  if (const std::size_t tail = page - (aligned - start); tail > 0) munmap(reinterpret_cast<void*>(aligned + length), tail);
  // Only advice: where the system keeps large pages for those who ask, or has none, the mapping
  // is used as it is.
  madvise(reinterpret_cast<void*>(aligned), length / page * page, MADV_HUGEPAGE);
  return reinterpret_cast<std::byte*>(aligned);
}
#endif

// Faults `bytes` at `data` in, writable, on this thread. A picture's first drawing is often a
// blend, which reads each pixel before it writes it, and is done by Qt's raster engine in bands on
// threads of its own: fresh memory drawn on that way is faulted in by several threads at once,
// first to the system's shared zero page and then again for writing, each large page's zeroing
// waited on by the threads that share it (a panel's first fade frame waited 5 to 6 ms on them).
void makeResident(std::byte* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  static const auto pageSize = std::uintptr_t(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(data) / pageSize * pageSize;
  const auto end = reinterpret_cast<std::uintptr_t>(data) + bytes;
  // Where the system cannot (no memory for it now), the pages come as they are first drawn on.
  if (madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE) == 0 || errno != EINVAL) return;
#endif
  // A system without the advice: a write to every small page; the memory is zeroed already, so a
  // zero changes nothing.
  volatile std::byte* page = data;
  for (std::size_t offset = 0; offset < bytes; offset += smallPage) page[offset] = std::byte{0};
  if (bytes > 0) page[bytes - 1] = std::byte{0};
}

}  // namespace

CanvasPixelMemory::CanvasPixelMemory(std::size_t bytes) {
  if (bytes == 0) return;
#if defined(__linux__)
  if (bytes >= largePage) {
    const std::size_t length = roundedUp(bytes, smallPage);
    if (std::byte* block = mapAligned(length)) {
      data_ = block;
      size_ = length;
      mapped_ = true;
      makeResident(data_, size_);
      return;
    }
  }
#endif
  data_ = static_cast<std::byte*>(std::calloc(bytes, 1));
  size_ = data_ != nullptr ? bytes : 0;
  if (data_ != nullptr) makeResident(data_, size_);
}

CanvasPixelMemory::~CanvasPixelMemory() { release(); }

CanvasPixelMemory::CanvasPixelMemory(CanvasPixelMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)), mapped_(std::exchange(other.mapped_, false)) {}

CanvasPixelMemory& CanvasPixelMemory::operator=(CanvasPixelMemory&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, false);
  }
  return *this;
}

void CanvasPixelMemory::release() {
  if (data_ == nullptr) return;
#if defined(__linux__)
  if (mapped_) {
    munmap(data_, size_);
  } else {
    std::free(data_);
  }
#else
  std::free(data_);
#endif
  data_ = nullptr;
  size_ = 0;
  mapped_ = false;
}

QImage CanvasPixelMemory::image(QSize size, QImage::Format format) {
  if (size.isEmpty() || format == QImage::Format_Invalid) return {};
  const int depth = QImage::toPixelFormat(format).bitsPerPixel();
  // Rows aligned to 32 bits, as QImage's own are.
  const qsizetype bytesPerLine = (qsizetype(size.width()) * depth + 31) / 32 * 4;
  const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(size.height());
  auto* memory = new CanvasPixelMemory(bytes);
  if (memory->data() == nullptr) {
    delete memory;
    return {};
  }
  // The image's last copy hands the block back; an image Qt refuses to make does not.
  QImage image(reinterpret_cast<uchar*>(memory->data()), size.width(), size.height(), bytesPerLine, format,
               [](void* block) { delete static_cast<CanvasPixelMemory*>(block); }, memory);
  if (image.isNull()) delete memory;
  return image;
}
