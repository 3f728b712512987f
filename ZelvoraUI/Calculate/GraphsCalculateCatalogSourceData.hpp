#pragma once
// The graph-algorithm catalogue as compiled into the program: read from memory only.

#include <string_view>

namespace zelvora::GraphsCalculateCatalogSourceData {

// The catalogue document: a JSON array of pages, each with its cards, in page order.
extern const std::string_view catalogJSON;
// Every card's drawings, written at build time by rendering the catalogue: an object of card key
// -> array of snapshots.
extern const std::string_view scenesJSON;

} // namespace zelvora::GraphsCalculateCatalogSourceData
