#pragma once
// A paint as the key of a cache, with its hash worked out once, when the key is made: growing or
// joining a cache moves its keys without hashing their paints again, and a paint is looked up by
// reference with a hash it was given, without being copied. Keys are equal when their paints are.
//
// A key keeps its paint written out as compact bytes rather than a copy of the paint: a copy keeps
// every optional field of every paint in the tree at full size, several times the bytes, and a
// cache holds a key for each paint at every depth (a group's key, then its children's).

#include <cstddef>
#include <string>
#include <utility>

#include "Scene/CanvasPaint.hpp"

struct CanvasPaintKey {
  // A paint to look up, with its hash.
  struct Ref {
    const CanvasPaint& paint;
    std::size_t hash;
  };

  explicit CanvasPaintKey(const Ref& ref);

  static Ref of(const CanvasPaint& paint) { return {paint, hashValue(paint)}; }

  std::size_t hash;

  // Whether `paint` equals the key's paint, as CanvasPaint's equality says (numbers numerically:
  // 0 equals −0, NaN equals nothing).
  bool matches(const CanvasPaint& paint) const;
  bool sameAs(const CanvasPaintKey& other) const { return comparable_ && other.comparable_ && encoded_ == other.encoded_; }

  struct Hash {
    using is_transparent = void;
    std::size_t operator()(const CanvasPaintKey& key) const noexcept { return key.hash; }
    std::size_t operator()(const Ref& ref) const noexcept { return ref.hash; }
  };
  struct Equal {
    using is_transparent = void;
    bool operator()(const CanvasPaintKey& a, const CanvasPaintKey& b) const { return a.hash == b.hash && a.sameAs(b); }
    bool operator()(const Ref& a, const CanvasPaintKey& b) const { return a.hash == b.hash && b.matches(a.paint); }
    bool operator()(const CanvasPaintKey& a, const Ref& b) const { return a.hash == b.hash && a.matches(b.paint); }
  };

 private:
  // Each field in order, every number as its 8 bytes (−0 as 0), every string and list after its
  // length, every optional after a byte saying whether it is there.
  std::string encoded_;
  // False when the paint holds a NaN: such a paint equals nothing, not even itself.
  bool comparable_ = true;
};
