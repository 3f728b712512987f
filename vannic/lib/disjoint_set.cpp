/*
 * Keeps each set as a tree of parent links whose root stands for the set; unite joins two roots
 * found by find.
 */
#include "disjoint_set.hpp"

#include <numeric>
#include <string>

#include "errors.hpp"

namespace Vannic::Disjoint_set {

t::t(int n) : parent_(static_cast<std::size_t>(n)), size_(static_cast<std::size_t>(n), 1) {
  std::iota(parent_.begin(), parent_.end(), 0);
}

void t::check(int x) const {
  if (x < 0 || x >= size()) throw Invalid_argument("disjoint set element out of range: " + std::to_string(x));
}

int t::find(int x) {
  check(x);
  int root = x;
  while (parent_[static_cast<std::size_t>(root)] != root) root = parent_[static_cast<std::size_t>(root)];
  while (x != root) {
    int& up = parent_[static_cast<std::size_t>(x)];
    // The old parent is read before the link is overwritten; otherwise the walk would jump to the
    // root and skip the rest.
    x = up;
    up = root;
  }
  return root;
}

bool t::unite(int a, int b) {
  check(a);
  check(b);
  int root = find(a);
  int child = find(b);
  if (root == child) return false;
  // Sizes are kept up to date only at roots; an attached child's entry is not read again.
  if (size_[static_cast<std::size_t>(root)] < size_[static_cast<std::size_t>(child)]) std::swap(root, child);
  parent_[static_cast<std::size_t>(child)] = root;
  size_[static_cast<std::size_t>(root)] += size_[static_cast<std::size_t>(child)];
  return true;
}

}  // namespace Vannic::Disjoint_set
