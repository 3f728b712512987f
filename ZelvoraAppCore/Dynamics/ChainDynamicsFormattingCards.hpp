#pragma once
// The card steps of the result rows that live in their own sources: passage times (hitting,
// escape, return, cover) and conductance. Each fills the result and answers false when the card
// fails, so the frame sets the failure message.

#include <string>

#include "Dynamics/ChainDynamicsFormatting.hpp"

namespace zelvora::ChainDynamicsFormatting {

struct CardContext {
  std::string calculatorKey;
  const EngineJSON& document;
  const ChainGraph& graph;
  const ChainDynamicsInputs& inputs;
  // "fraction" or "decimal".
  std::string display;
};

bool passageTimeRows(const CardContext& card, ChainDynamicsResult& result);
bool conductanceRows(const CardContext& card, ChainDynamicsResult& result);

// A row whose LaTeX and text the card step gives.
ChainDynamicsResult::Row plainRow(std::string id, std::string label, std::string latex, std::string text);

} // namespace zelvora::ChainDynamicsFormatting
