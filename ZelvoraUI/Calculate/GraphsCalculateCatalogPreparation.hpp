#pragma once
// The prepared graph-algorithm catalogue: its pages and every card's drawings. At run time they
// are read from the two documents compiled into the program; the drawings' document is written at
// build time by rendering every card, which is what `render` does.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Calculate/GraphsCalculateCatalogPage.hpp"
#include "Canvas/ChainCanvasSnapshot.hpp"

namespace zelvora::GraphsCalculateCatalogPreparation {

// Card key -> the card's drawings, one per text, in text order.
using Snapshots = std::map<std::string, std::vector<ChainCanvasSnapshot>, std::less<>>;

struct Prepared {
  std::vector<GraphsCalculateCatalogPage> pages;
  Snapshots snapshots;
  // Seconds of uptime the preparation took.
  double seconds = 0;
};

// The pages and the pre-rendered drawings, decoded. Throws the decoders' errors; a catalogue that
// does not decode is reported before the drawings are read.
Prepared prepare();
// The same from `catalogJSON` and `scenesJSON` given (what prepare decodes).
Prepared prepare(std::string_view catalogJSON, std::string_view scenesJSON);
// Every card drawn from its texts, pages in order and cards in page order (a later card of the same
// key replaces an earlier one). Throws the decoder's error or the first card text's error.
Prepared render();

// Seconds on the monotonic clock.
double uptimeSeconds();

// The drawings' document: an object of card key -> array of snapshots.
Snapshots decodeScenes(std::string_view json);
std::string encodeScenes(const Snapshots& snapshots);

}  // namespace zelvora::GraphsCalculateCatalogPreparation
