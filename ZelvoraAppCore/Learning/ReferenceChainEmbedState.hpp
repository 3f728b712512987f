#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Learning/ReferenceSavedChain.hpp"

namespace zelvora {

// The state of one section's saved chains in the chain-embed store.
struct ReferenceChainEmbedState {
  enum class Case {
    // The chains arrived (possibly none).
    loaded,
    // Nothing has arrived yet; also what a section without an entry reads as.
    loading,
    // The fetch failed; no detail is kept.
    failed,
  };

  Case kind = Case::loading;
  // The section's chains in answer order; empty unless loaded.
  std::vector<ReferenceSavedChain> chains;

  static ReferenceChainEmbedState loaded(std::vector<ReferenceSavedChain> chains) {
    return {Case::loaded, std::move(chains)};
  }
  static ReferenceChainEmbedState loading() { return {Case::loading, {}}; }
  static ReferenceChainEmbedState failed() { return {Case::failed, {}}; }

  // The loaded chain whose name, trimmed and lower-cased, equals the name trimmed and
  // lower-cased; of several, the last in the answer. Nothing unless loaded.
  std::optional<ReferenceSavedChain> savedChain(std::string_view name) const;

  friend bool operator==(const ReferenceChainEmbedState&, const ReferenceChainEmbedState&) = default;
};

} // namespace zelvora
