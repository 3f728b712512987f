/*
 * Renders the catalogue from its graph texts and writes drawings as the JSON that decodeScenes
 * reads back. Rendering uses the page document alone and never the scenes document, so it can run
 * to produce the latter.
 */
#include "Calculate/GraphsCalculateCatalogPreparation.hpp"

#include "Calculate/GraphsCalculateCatalogSourceData.hpp"
#include "Chain/ChainValue.hpp"

#include <chrono>

namespace zelvora::GraphsCalculateCatalogPreparation {

double uptimeSeconds() {
  // Only the difference between two readings means anything; the steady clock does not jump when
  // the wall clock is set.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Prepared render() {
  const double start = uptimeSeconds();
  Prepared prepared;
  prepared.pages = GraphsCalculateCatalogPage::decodeList(GraphsCalculateCatalogSourceData::catalogJSON);
  for (const auto& page : prepared.pages) {
    // A card whose variants list is empty still gets an entry, holding no drawings.
    for (const auto& card : page.cards) prepared.snapshots.insert_or_assign(card.key, card.snapshots());
  }
  prepared.seconds = uptimeSeconds() - start;
  return prepared;
}

std::string encodeScenes(const Snapshots& snapshots) {
  std::string out = "{";
  bool first = true;
  // The map is walked in key order, so equal drawings give the same member order however the pages
  // are arranged. Two cards come out as {"a":[s0,s1],"b":[]}, and an empty map as {}.
  for (const auto& [key, drawings] : snapshots) {
    if (!first) out += ",";
    first = false;
    // The key passes through ChainValue to become a JSON string, quotes included.
    out += ChainValue::string(key).jsonText(false);
    out += ":[";
    for (std::size_t index = 0; index < drawings.size(); ++index) {
      if (index > 0) out += ",";
      drawings[index].writeJSON(out);
    }
    out += "]";
  }
  out += "}";
  return out;
}

}  // namespace zelvora::GraphsCalculateCatalogPreparation
