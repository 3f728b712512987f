#pragma once

#include <optional>
#include <string>

#include "Library/ChainLibraryEntry.hpp"

namespace zelvora {

// The identity a working copy should have after a save made in its window.
struct ChainLibraryIdentityAuthority {
  std::string identityToken;
  std::string name;
  std::string basedOnName;
  std::optional<ChainLibraryEntry> editingEntry;

  // Texts by canonical equivalence.
  friend bool operator==(const ChainLibraryIdentityAuthority& lhs, const ChainLibraryIdentityAuthority& rhs) {
    return canonicallyEquivalent(lhs.identityToken, rhs.identityToken) && canonicallyEquivalent(lhs.name, rhs.name) &&
           canonicallyEquivalent(lhs.basedOnName, rhs.basedOnName) && lhs.editingEntry == rhs.editingEntry;
  }
};

} // namespace zelvora
