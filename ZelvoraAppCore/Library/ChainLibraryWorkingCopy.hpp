#pragma once

#include <optional>
#include <string>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Engine/EngineJSON.hpp"
#include "Library/ChainLibraryEntry.hpp"

namespace zelvora {

// A window's chain as the library sees it.
struct ChainLibraryWorkingCopy {
  // The line of work shown in the window; the library keeps what it knows of a copy under it.
  std::string identityToken;
  // The applied chain as drawn.
  ::ChainCanvasSnapshot graph;
  // Differs from the graph's text while typed text is not applied.
  std::string editorText;
  std::string name;
  // The sample the chain was loaded from; "" otherwise.
  std::string basedOnName;
  // The local entry this copy was opened from or last saved to.
  std::optional<ChainLibraryEntry> editingEntry;
  // The document's serialised view settings.
  std::string settings;
  std::optional<EngineJSON> dynamicsMetadata;
  std::optional<EngineJSON> graphCoupling;

  // Every field equal; texts by canonical equivalence.
  friend bool operator==(const ChainLibraryWorkingCopy& lhs, const ChainLibraryWorkingCopy& rhs);
};

} // namespace zelvora
