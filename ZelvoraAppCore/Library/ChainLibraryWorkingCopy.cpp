/*
 * Compares two working copies through a handwritten list of fields, so a new field of the struct
 * counts only once added here; texts differing only in composed or decomposed accents are equal.
 */
#include "Library/ChainLibraryWorkingCopy.hpp"

namespace zelvora {

bool operator==(const ChainLibraryWorkingCopy& lhs, const ChainLibraryWorkingCopy& rhs) {
  return canonicallyEquivalent(lhs.identityToken, rhs.identityToken) && lhs.graph == rhs.graph &&
         canonicallyEquivalent(lhs.editorText, rhs.editorText) && canonicallyEquivalent(lhs.name, rhs.name) &&
         canonicallyEquivalent(lhs.basedOnName, rhs.basedOnName) && lhs.editingEntry == rhs.editingEntry &&
         canonicallyEquivalent(lhs.settings, rhs.settings) && lhs.dynamicsMetadata == rhs.dynamicsMetadata &&
         lhs.graphCoupling == rhs.graphCoupling;
}

} // namespace zelvora
