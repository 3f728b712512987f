/*
 * Builds the store's errors, each holding a case, an optional text and a message composed once at
 * construction. The named factories supply the text for the three cases that carry one, and the
 * public constructor serves the others with an empty text. Each case maps to a sentence for
 * display and to a fixed code that leaves the text out. A new case needs an entry in both
 * switches.
 */
#include "Library/ChainLibraryError.hpp"

#include "Engine/EngineJSON.hpp"

namespace zelvora {

namespace {

// Only the first three cases use the payload; for the name conflict it is quoted inside the
// sentence, and for the other two it follows as a detail.
std::string messageOf(ChainLibraryError::Case errorCase, const std::string& payload) {
  using Case = ChainLibraryError::Case;
  switch (errorCase) {
  case Case::nameConflict:
    return "A Local chain named \"" + payload + "\" already exists.";
  case Case::storageUnavailable:
    return "Local library is unavailable. " + payload;
  case Case::corruptLibrary:
    return "Local library could not be read. " + payload;
  case Case::nameRequired:
    return "Local chain name is required.";
  case Case::invalidChain:
    return "Local chain must contain at least one node.";
  case Case::chainTooLarge:
    return "Local chain text must be 64 KiB or smaller.";
  case Case::libraryTooLarge:
    return "Local library must be 1 MiB or smaller.";
  case Case::entryLimit:
    return "Local library can store at most 100 chains.";
  case Case::revisionConflict:
    return "This chain was changed in another window or app instance.";
  case Case::invalidProbabilityDisplay:
    return "The chain probability display is invalid.";
  case Case::idUnavailable:
    return "A unique Local chain ID could not be generated.";
  }
  // Reached only by a value outside the enumerators. With no default label, compilers can warn
  // when a case is left out of the switch.
  return {};
}

} // namespace

// Members initialise in declaration order, so message_ must stay declared after case_ and
// payload_. It reads the member payload_ because the parameter has already been moved from.
ChainLibraryError::ChainLibraryError(Case errorCase, std::string payload)
    : case_(errorCase), payload_(std::move(payload)), message_(messageOf(case_, payload_)) {}

// Passing a case that normally carries text also compiles, but its message then has an empty
// payload, as in: A Local chain named "" already exists.
ChainLibraryError::ChainLibraryError(Case errorCase) : ChainLibraryError(errorCase, std::string()) {}

ChainLibraryError ChainLibraryError::nameConflict(std::string name) {
  return ChainLibraryError(Case::nameConflict, std::move(name));
}

ChainLibraryError ChainLibraryError::storageUnavailable(std::string detail) {
  return ChainLibraryError(Case::storageUnavailable, std::move(detail));
}

ChainLibraryError ChainLibraryError::corruptLibrary(std::string detail) {
  return ChainLibraryError(Case::corruptLibrary, std::move(detail));
}

std::string ChainLibraryError::code() const {
  switch (case_) {
  case Case::nameConflict:
    return "name_conflict";
  case Case::storageUnavailable:
    return "storage_unavailable";
  case Case::corruptLibrary:
    return "corrupt_library";
  case Case::nameRequired:
    return "name_required";
  case Case::invalidChain:
    return "invalid_chain";
  case Case::chainTooLarge:
    return "chain_too_large";
  case Case::libraryTooLarge:
    return "library_too_large";
  case Case::entryLimit:
    return "entry_limit";
  case Case::revisionConflict:
    return "revision_conflict";
  case Case::invalidProbabilityDisplay:
    return "invalid_probability_display";
  case Case::idUnavailable:
    return "id_unavailable";
  }
  return {};
}

bool operator==(const ChainLibraryError& lhs, const ChainLibraryError& rhs) {
  // The message is left out because it follows from the case and the payload.
  return lhs.case_ == rhs.case_ && canonicallyEquivalent(lhs.payload_, rhs.payload_);
}

} // namespace zelvora
