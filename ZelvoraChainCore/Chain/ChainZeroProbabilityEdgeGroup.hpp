#pragma once
// Zero-probability edges removed together: one edge, or an undirected pair (the edge met first,
// then its reverse edge).

#include <string>
#include <vector>

#include "Chain/ChainValue.hpp"

struct ChainZeroProbabilityEdgeGroup {
  std::vector<std::string> edgeIDs;

  // {"edgeIds": [...]}, the form the workspace tools send.
  ChainValue jsonValue() const;
  // {"edgeIDs": [...]}, the stored (coded) form, and its reader; the reader throws
  // ChainJSONDecodingError when the member is missing or holds anything but strings.
  ChainValue codedValue() const;
  static ChainZeroProbabilityEdgeGroup fromCodedValue(const ChainValue& value);

  friend bool operator==(const ChainZeroProbabilityEdgeGroup&, const ChainZeroProbabilityEdgeGroup&) = default;
};
