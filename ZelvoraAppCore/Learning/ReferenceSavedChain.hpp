#pragma once

#include <cstddef>
#include <string>
#include <tuple>

#include "Learning/RecordFields.hpp"
#include "Learning/RecordJSON.hpp"

namespace zelvora {

// A saved Markov chain that a reference section can show, as the web service sends it; only
// ever read.
struct ReferenceSavedChain {
  // The name saved-chain directives use.
  std::string name;
  // The chain in chain text.
  std::string text;
  // The display of edge probabilities saved with the chain.
  std::string probabilityDisplay;

  auto fields() const { return std::tie(name, text, probabilityDisplay); }

  static ReferenceSavedChain readJSON(const RecordJSON::ObjectReader& reader) {
    return {reader.required<std::string>("name"), reader.required<std::string>("text"),
            reader.required<std::string>("probabilityDisplay")};
  }

  std::size_t hashValue() const { return RecordFields::hash(fields()); }
  friend bool operator==(const ReferenceSavedChain& lhs, const ReferenceSavedChain& rhs) {
    return RecordFields::equal(lhs.fields(), rhs.fields());
  }
};

} // namespace zelvora
