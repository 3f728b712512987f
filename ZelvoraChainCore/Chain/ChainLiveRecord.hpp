#pragma once
// The live state of one chain parameter in the live-parameters panel: the declared text it was
// made from and the value the user moved it to.

#include <string>
#include <string_view>
#include <vector>

#include "Chain/ChainParameter.hpp"
#include "Chain/ChainValue.hpp"

struct ChainLiveRecord {
  std::string name;
  std::string declaredSource;  // the parameter's valueExpression, else its value
  std::string liveValue;       // weight text
  std::string liveExpression;  // what produced the live value

  // Throws ChainGraphError "Invalid live parameter record.".
  static ChainLiveRecord fromJSON(const ChainValue& json);
  ChainValue jsonValue() const;

  // One record per parameter, in order. A stored record carries over while its name and declared
  // text still match; otherwise the parameter's own value is the live value.
  static std::vector<ChainLiveRecord> reconciled(const std::vector<ChainParameter>& parameters,
                                                 const std::vector<ChainLiveRecord>& records);
  // The position of the first record with that name.
  static std::optional<std::size_t> index(std::string_view named, const std::vector<ChainLiveRecord>& records);

  friend bool operator==(const ChainLiveRecord&, const ChainLiveRecord&) = default;
};
