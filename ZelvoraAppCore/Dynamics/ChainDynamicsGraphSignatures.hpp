#pragma once
// One chain graph's signatures, each kind made the first time a card of that kind asks for it.
// Holds copies only and touches nothing shared, so it may be made on any thread and handed to
// another: the Apply's worker signs the chain it parses, and the dynamics domain takes that
// instead of signing the same text again on the GUI thread as the chain lands.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "Dynamics/ChainDynamicsGraphSignature.hpp"

namespace zelvora {

class ChainDynamicsGraphSignatures {
public:
  // Reads the graph; throws as ChainDynamicsGraphSignature::prepare does.
  explicit ChainDynamicsGraphSignatures(std::string graphJSON);

  const std::string& graphJSON() const { return graphJSON_; }
  // The signature of the card's kind, as ChainDynamicsGraphSignature::signature makes it.
  const std::string& signature(std::string_view cardKey);
  // Makes every kind's signature now, for a holder made ahead on another thread.
  void signEveryKind();

private:
  std::string graphJSON_;
  ChainDynamicsGraphSignature::Prepared prepared_;
  std::map<std::string, std::string, std::less<>> byKind_;
};

} // namespace zelvora
