#pragma once
// A value owned elsewhere: read and written through these two functions.

#include <functional>

template <class T>
struct ZelvoraBinding {
  std::function<T()> get;
  std::function<void(const T&)> set;
};
