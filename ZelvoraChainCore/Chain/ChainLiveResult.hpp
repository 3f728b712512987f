#pragma once
// The live-parameters panel's state after a refresh or a user action: the graph to show, what to
// store for the next call and the rows of the panel.

#include <cstdint>
#include <optional>
#include <vector>

#include "Chain/ChainCoupling.hpp"
#include "Chain/ChainGraph.hpp"
#include "Chain/ChainLiveEdit.hpp"
#include "Chain/ChainLiveParameter.hpp"
#include "Chain/ChainLiveRecord.hpp"

struct ChainLiveResult {
  ChainGraph graph;
  std::vector<ChainLiveRecord> records;
  std::optional<ChainCoupling> graphCoupling;  // absent when none was given or the graph left it
  std::vector<ChainLiveParameter> parameters;
  bool accepted = true;
  bool changed = false;

  friend bool operator==(const ChainLiveResult&, const ChainLiveResult&) = default;
};

// Reconciles the stored records with the graph's parameters, applies at most one edit (a value or
// a reset of a parameter, or of the coupling's edge probability "p") and gives the graph with the
// live values in its parameter weights. A refused edit only clears `accepted`; never throws.
ChainLiveResult applyLiveEdits(const ChainGraph& graph, const std::vector<ChainLiveRecord>& records,
                               const std::optional<ChainCoupling>& coupling, const std::optional<ChainLiveEdit>& edit,
                               std::int64_t timestampMilliseconds);
