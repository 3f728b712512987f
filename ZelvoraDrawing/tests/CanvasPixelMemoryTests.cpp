#include "Drawing/CanvasPixelMemory.hpp"

#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

namespace canvas_pixel_memory_tests {
namespace {

bool zeroed(const std::byte* data, std::size_t size) {
  return std::all_of(data, data + size, [](std::byte b) { return b == std::byte{0}; });
}

// Whether every page of `size` bytes at `data` is in memory (where the system says).
bool resident(const std::byte* data, std::size_t size) {
#if defined(__linux__)
  const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(data) / page * page;
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(data) + size;
  std::vector<unsigned char> pages((end - start + page - 1) / page);
  if (mincore(reinterpret_cast<void*>(start), end - start, pages.data()) != 0) return false;
  return std::all_of(pages.begin(), pages.end(), [](unsigned char p) { return (p & 1) != 0; });
#else
  (void)data;
  (void)size;
  return true;
#endif
}

// Small blocks come from the allocator, large ones are mapped on large-page boundaries; both are
// zeroed and in memory before anything touches them, and a block moved from keeps nothing.
TEST(CanvasPixelMemory, BlocksAreZeroedAndLargeOnesAlignedToLargePages) {
  for (const std::size_t bytes :
       {std::size_t(1), std::size_t(4096), CanvasPixelMemory::largePage, CanvasPixelMemory::largePage + 1, std::size_t(5) << 20}) {
    SCOPED_TRACE(bytes);
    CanvasPixelMemory block(bytes);
    ASSERT_NE(block.data(), nullptr);
    ASSERT_GE(block.size(), bytes);
    // Asked before a byte of it is read: a read alone would map the system's zero page.
    EXPECT_TRUE(resident(block.data(), block.size()));
    EXPECT_TRUE(zeroed(block.data(), block.size()));
    if (block.isMapped()) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.data()) % CanvasPixelMemory::largePage, 0u);
      EXPECT_EQ(block.size() % 4096, 0u);
    }
    EXPECT_FALSE(block.isMapped() && bytes < CanvasPixelMemory::largePage);
    block.data()[block.size() - 1] = std::byte{1};
    CanvasPixelMemory moved(std::move(block));
    EXPECT_EQ(block.data(), nullptr);
    EXPECT_EQ(moved.data()[moved.size() - 1], std::byte{1});
  }
  EXPECT_EQ(CanvasPixelMemory(0).data(), nullptr);
}

// An image over its own block is transparent as made, drawn on like any other, and its copies
// share its pixels until one is written.
TEST(CanvasPixelMemory, AnImageOverItsBlockIsTransparentAndDrawnOnAsAnyOther) {
  for (const QSize size : {QSize(1, 1), QSize(37, 5), QSize(1200, 800)}) {
    SCOPED_TRACE(size.width());
    QImage image = CanvasPixelMemory::image(size, QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(image.size(), size);
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    QImage filled(size, QImage::Format_ARGB32_Premultiplied);
    filled.fill(Qt::transparent);
    EXPECT_EQ(image, filled);
    const QImage copy = image;
    {
      QPainter painter(&image);
      painter.fillRect(QRect(QPoint(), size), Qt::red);
    }
    filled.fill(Qt::red);
    EXPECT_EQ(image, filled);
    EXPECT_EQ(copy.pixel(0, 0), 0u);
  }
  EXPECT_TRUE(CanvasPixelMemory::image(QSize(0, 10), QImage::Format_ARGB32_Premultiplied).isNull());
}

}  // namespace
}  // namespace canvas_pixel_memory_tests
