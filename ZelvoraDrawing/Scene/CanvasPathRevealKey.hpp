#pragma once
// Running path reveals by id and kind; a stroke reveal dashes with [pathLength, pathLength].

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Scene/CanvasPathReveal.hpp"

struct CanvasPathRevealKey {
  std::string id;
  std::string kind;
  friend bool operator==(const CanvasPathRevealKey&, const CanvasPathRevealKey&) = default;
};

template <>
struct std::hash<CanvasPathRevealKey> {
  std::size_t operator()(const CanvasPathRevealKey& key) const noexcept {
    return std::hash<std::string>{}(key.id) * 31 + std::hash<std::string>{}(key.kind);
  }
};

struct CanvasPathRevealEntry {
  CanvasPathReveal reveal;
  std::vector<double> dash;
};

using CanvasPathReveals = std::unordered_map<CanvasPathRevealKey, CanvasPathRevealEntry>;

// The running reveals of a list; of two with one key the later wins.
inline CanvasPathReveals activePathReveals(const std::vector<CanvasPathReveal>& reveals) {
  CanvasPathReveals active;
  for (const CanvasPathReveal& r : reveals) {
    const bool stroke = r.kind == CanvasPathReveal::Kind::stroke;
    active[{r.id, CanvasPathReveal::kindName(r.kind)}] = {r, stroke ? std::vector<double>{r.pathLength, r.pathLength} : std::vector<double>{}};
  }
  return active;
}
