#pragma once
// Where a chain snapshot differs from an earlier one when only some of its nodes and edges changed
// in place, as at each step of a node drag: the same nodes and edges in the same order, with the
// same ids and ends, and every other member alike but the graph's texts and the bounds, which a
// moved node changes without changing what the canvas paints for the others.

#include <cstddef>
#include <optional>
#include <vector>

#include "Canvas/ChainCanvasSnapshot.hpp"

struct NativeChainSnapshotChanges {
  // Indexes into the snapshot's nodes and edges, ascending.
  std::vector<std::size_t> nodes;
  std::vector<std::size_t> edges;

  // Nothing when `after` differs from `before` in anything else.
  static std::optional<NativeChainSnapshotChanges> between(const ChainCanvasSnapshot& before, const ChainCanvasSnapshot& after);
  // Makes `before`, from which `after` differs by these changes, equal to `after`: copies the
  // changed nodes and edges, the texts and the bounds.
  void apply(const ChainCanvasSnapshot& after, ChainCanvasSnapshot& before) const;
};
