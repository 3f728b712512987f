#pragma once
// Zeroed memory for large pictures and the buffers they are drawn through. Memory fresh from the
// system is faulted in a page at a time as it is first written, and each fault costs microseconds:
// a window-sized picture made on the turn a panel opens spent a few milliseconds in faults alone.
// A block of a large page or more is mapped on its own, aligned to large pages, its whole large
// pages advised to be large where the system allows (Linux's transparent huge pages), so that it
// faults in a few large pages and the rest of it in small ones; a smaller block comes from the
// allocator, cleared. Either way it is zeroed, and resident as it is handed out: faulted in on the
// thread that asks for it, not on the threads that first draw in it. An image made over it is
// transparent black without being filled.
#include <QImage>
#include <QSize>

#include <cstddef>

class CanvasPixelMemory {
 public:
  // The size from which a block is mapped on its own: one large page.
  static constexpr std::size_t largePage = std::size_t(2) << 20;

  CanvasPixelMemory() = default;
  // At least `bytes` of zeroed memory, resident.
  explicit CanvasPixelMemory(std::size_t bytes);
  ~CanvasPixelMemory();
  CanvasPixelMemory(CanvasPixelMemory&& other) noexcept;
  CanvasPixelMemory& operator=(CanvasPixelMemory&& other) noexcept;
  CanvasPixelMemory(const CanvasPixelMemory&) = delete;
  CanvasPixelMemory& operator=(const CanvasPixelMemory&) = delete;

  std::byte* data() const { return data_; }
  std::size_t size() const { return size_; }
  // Whether the block was mapped on its own (it is large, and the system mapped it).
  bool isMapped() const { return mapped_; }

  // A transparent image of `size` pixels in `format` over a block of its own, at a device pixel
  // ratio of 1; null when `size` is empty or the memory cannot be had.
  static QImage image(QSize size, QImage::Format format);

 private:
  void release();

  std::byte* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
};
