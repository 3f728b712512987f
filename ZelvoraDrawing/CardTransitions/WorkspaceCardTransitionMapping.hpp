#pragma once
// The pairing of a card's preview nodes with the nodes of the graph it opens into: as many card
// nodes as possible fly to distinct graph nodes chosen at random, the leftover card nodes fade out
// and the leftover graph nodes fade in. Computed once per opening and kept for the way back.

#include <functional>
#include <string>
#include <vector>

struct WorkspaceCardTransitionMapping {
  struct Match {
    int cardIndex = 0;
    std::string nodeID;
    friend bool operator==(const Match&, const Match&) = default;
  };

  // A draw in [0, 1) per call; draws outside that range are brought back into it.
  using RandomSource = std::function<double()>;

  std::vector<Match> matches;
  // Positions in the card's node list without a partner.
  std::vector<int> fadingCardIndices;
  // Graph node ids without a partner.
  std::vector<std::string> enteringNodeIDs;

  // Empty graph ids are dropped. The card indices are shuffled first, then the ids, each shuffle
  // of n elements drawing n − 1 numbers. Without a source the system generator draws.
  static WorkspaceCardTransitionMapping make(int cardNodeCount, const std::vector<std::string>& graphNodeIDs,
                                             const RandomSource& random = {});

  friend bool operator==(const WorkspaceCardTransitionMapping&, const WorkspaceCardTransitionMapping&) = default;
};
