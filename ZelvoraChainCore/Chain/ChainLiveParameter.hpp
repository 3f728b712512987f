#pragma once
// One row of the live-parameters panel: a chain parameter, or the supplemental edge probability
// "p" of a random-graph chain with a live coupling.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chain/ChainCoupling.hpp"
#include "Chain/ChainGraph.hpp"
#include "Chain/ChainLiveRecord.hpp"
#include "Chain/ChainValue.hpp"

struct ChainLiveParameter {
  std::string name;
  std::optional<std::string> declaredSource;
  std::optional<std::string> liveValue;
  std::optional<std::string> liveExpression;
  double numeric = 0;  // for the slider
  bool resetDisabled = false;
  bool supplemental = false;
  std::string expression;  // the text shown in the row's field
  std::optional<ChainValue> presentation;

  // The row of a record against the graph's parameter of the same name.
  ChainLiveParameter(const ChainLiveRecord& record, const ChainGraph& graph);
  // The "p" row of a live coupling.
  explicit ChainLiveParameter(const ChainCoupling& coupling);

  static std::vector<ChainLiveParameter> forRecords(const std::vector<ChainLiveRecord>& records, const ChainGraph& graph);

  // True when both texts read as weights from 0 to 1 with equal values ("0.5" and "1/2").
  static bool sameWeight(std::string_view a, std::string_view b);

  // Members present only when set: "declaredSource", "liveValue", "liveExpression", "presentation".
  ChainValue jsonValue() const;

  friend bool operator==(const ChainLiveParameter&, const ChainLiveParameter&) = default;
};
