/*
 * Compares working copies text by text, byte for byte, except the saved entry, which uses its own
 * equality and so accepts canonically equivalent texts; two absent entries are equal.
 */
#include "Library/GraphsLibraryWorkingCopy.hpp"

namespace zelvora {

bool operator==(const GraphsLibraryWorkingCopy& lhs, const GraphsLibraryWorkingCopy& rhs) {
  return lhs.identityToken == rhs.identityToken && lhs.editorText == rhs.editorText && lhs.editorGraphText == rhs.editorGraphText &&
         lhs.canonicalText == rhs.canonicalText && lhs.weighted == rhs.weighted && lhs.name == rhs.name &&
         lhs.basedOnName == rhs.basedOnName && lhs.editingEntry == rhs.editingEntry && lhs.settings == rhs.settings &&
         lhs.builder == rhs.builder;
}

} // namespace zelvora
