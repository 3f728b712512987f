#pragma once
// Union-find over the integers 0 … n−1: union by size (the first argument's root wins ties)
// and full path compression, both as loops. Used to track which vertices already belong
// together; it knows nothing of graphs.

#include <vector>

namespace Vannic::Disjoint_set {

class t {
 public:
  explicit t(int n);
  int size() const { return static_cast<int>(parent_.size()); }
  // The root of x's set; every element on the way then points at the root.
  int find(int x);
  // Merges the sets of a and b; false when they already were one set.
  bool unite(int a, int b);

 private:
  void check(int x) const;
  std::vector<int> parent_;
  std::vector<int> size_;
};

inline t create(int n) { return t(n); }

}  // namespace Vannic::Disjoint_set
