#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Calculate/GraphsCalculateCatalogCard.hpp"
#include "Engine/EngineJSON.hpp"

namespace zelvora {

// One page of the graph-algorithm catalogue: its cards in display order.

struct GraphsCalculateCatalogPage {
  std::string key;
  std::string name;
  std::vector<GraphsCalculateCatalogCard> cards;

  const std::string& id() const { return key; }

  // "key", "name" and "cards" are required; a card that fails to decode fails the page. Throws
  // EngineJSON::DecodingError naming the member's path.
  static GraphsCalculateCatalogPage fromJSON(const EngineJSON& value, const std::string& path = "");
  EngineJSON jsonValue() const;

  // The pages of a catalogue document, a JSON array of pages in page order; any fault in the
  // document fails the whole list.
  static std::vector<GraphsCalculateCatalogPage> decodeList(std::string_view json);
  static std::string encodeList(const std::vector<GraphsCalculateCatalogPage>& pages);

  friend bool operator==(const GraphsCalculateCatalogPage&, const GraphsCalculateCatalogPage&) = default;
};

} // namespace zelvora
