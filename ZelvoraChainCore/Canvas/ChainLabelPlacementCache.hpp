#pragma once
// The label placements of the last graph laid out, handed back while every input that placement
// reads is unchanged: the graph's JSON text, its routes, the labels' lines, whether self-loops
// are hidden and whether labels are two-way (their sizes follow from the lines and that). Two snapshots of one graph that differ only in what placement does not read (a
// self-loop shown or dimmed, label widths measured or estimated, obstruction reports) then share
// one placement. Texts are compared byte for byte. One thread at a time.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Canvas/ChainLabels.hpp"
#include "Canvas/ChainRoute.hpp"

class ChainLabelPlacementCache {
 public:
  struct Choices {
    bool hidesSelfLoops = false;
    bool twoWay = false;
    friend bool operator==(const Choices&, const Choices&) = default;
  };
  using Place = std::function<ChainLabels::PlacementsByEdgeID(const ChainLabels::LinesByEdgeID& lines)>;

  // The placements of `graphJSON`'s graph with these routes and lines; `place` makes them when
  // they are not kept, and `lines` becomes part of the new key.
  const ChainLabels::PlacementsByEdgeID& placements(const std::string& graphJSON, const ChainRouteMap& routes,
                                                   ChainLabels::LinesByEdgeID&& lines, Choices choices, const Place& place);
  // How many times the placements were made.
  int preparationCount() const { return preparationCount_; }
  // Takes what `other` holds, as if it had been made here (its count is added here too); `other`
  // is left empty.
  void adopt(ChainLabelPlacementCache&& other);
  // Holds what `other` holds as well, shared and not copied, when it holds anything. Nothing is
  // counted; `other` is unchanged.
  void share(const ChainLabelPlacementCache& other);

 private:
  struct Key {
    std::string graphJSON;
    ChainRouteMap routes;
    ChainLabels::LinesByEdgeID lines;
    Choices choices;
  };

  // Never changed once made, so that caches can share it.
  struct Kept {
    Key key;
    ChainLabels::PlacementsByEdgeID placements;
  };

  std::shared_ptr<const Kept> kept_;
  int preparationCount_ = 0;
};
