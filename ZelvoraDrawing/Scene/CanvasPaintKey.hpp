#pragma once
// A paint as the key of a cache, with its hash worked out once, when the key is made: growing or
// joining a cache moves its keys without hashing their paints again, and a paint is looked up by
// reference with a hash it was given, without being copied. Keys are equal when their paints are.

#include <cstddef>
#include <utility>

#include "Scene/CanvasPaint.hpp"

struct CanvasPaintKey {
  // A paint to look up, with its hash.
  struct Ref {
    const CanvasPaint& paint;
    std::size_t hash;
  };

  CanvasPaint paint;
  std::size_t hash;

  explicit CanvasPaintKey(const Ref& ref) : paint(ref.paint), hash(ref.hash) {}

  static Ref of(const CanvasPaint& paint) { return {paint, hashValue(paint)}; }

  struct Hash {
    using is_transparent = void;
    std::size_t operator()(const CanvasPaintKey& key) const noexcept { return key.hash; }
    std::size_t operator()(const Ref& ref) const noexcept { return ref.hash; }
  };
  struct Equal {
    using is_transparent = void;
    bool operator()(const CanvasPaintKey& a, const CanvasPaintKey& b) const { return a.hash == b.hash && a.paint == b.paint; }
    bool operator()(const Ref& a, const CanvasPaintKey& b) const { return a.hash == b.hash && a.paint == b.paint; }
    bool operator()(const CanvasPaintKey& a, const Ref& b) const { return a.hash == b.hash && a.paint == b.paint; }
  };
};
