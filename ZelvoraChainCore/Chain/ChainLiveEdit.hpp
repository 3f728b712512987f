#pragma once
// One action in the live-parameters panel: a value entered for a parameter, or its reset.

#include <string>

#include "Chain/ChainValue.hpp"

struct ChainLiveEdit {
  std::string name;
  std::string value;
  bool reset = false;

  // "name" must be a string (else ChainGraphError "Invalid live parameter edit."); "value" and
  // "reset" of another kind read as "" and false.
  static ChainLiveEdit fromJSON(const ChainValue& json);

  friend bool operator==(const ChainLiveEdit&, const ChainLiveEdit&) = default;
};
