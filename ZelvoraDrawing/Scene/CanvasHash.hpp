#pragma once
// Hash combining for the scene's value types: numbers hash by value, 0 and −0 alike.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct CanvasHash {
  std::size_t value = 0x9e3779b97f4a7c15ull;

  CanvasHash& mix(std::size_t h) {
    value ^= h + 0x9e3779b97f4a7c15ull + (value << 6) + (value >> 2);
    return *this;
  }
  CanvasHash& add(double x) { return mix(std::hash<double>{}(x == 0 ? 0.0 : x)); }
  CanvasHash& add(bool b) { return mix(b ? 1 : 2); }
  CanvasHash& add(int i) { return mix(std::hash<int>{}(i)); }
  CanvasHash& add(const std::string& s) { return mix(std::hash<std::string>{}(s)); }
  CanvasHash& add(const std::vector<double>& v) {
    mix(v.size());
    for (double x : v) add(x);
    return *this;
  }
  // Absent and present optionals hash apart.
  template <typename T>
  CanvasHash& add(const std::optional<T>& o) {
    if (!o) return mix(0x51);
    mix(0x52);
    return add(*o);
  }
};
