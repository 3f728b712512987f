/*
 * Converts catalogue pages between JSON and values, leaving each card's members to the card's own
 * conversion. Decoding goes from the document to pages to cards and passes a path down, so an
 * error can name the place where it arose; encoding follows the same nesting upwards. Pages and
 * cards keep their document order both ways.
 */
#include "Calculate/GraphsCalculateCatalogPage.hpp"

#include "Engine/JSONRecordReader.hpp"

namespace zelvora {

GraphsCalculateCatalogPage GraphsCalculateCatalogPage::fromJSON(const EngineJSON& value, const std::string& path) {
  const JSONRecordReader record(value, path);
  // Braced initialisers are evaluated left to right, so the key is read before the name, and both
  // before the cards.
  GraphsCalculateCatalogPage page{record.string("key"), record.string("name"), {}};
  // A reference into the given value, which has to stay alive until the loop ends.
  const EngineJSON::Array& cards = record.array("cards");
  page.cards.reserve(cards.size());
  for (std::size_t index = 0; index < cards.size(); ++index)
    page.cards.push_back(GraphsCalculateCatalogCard::fromJSON(cards[index], record.pathOf("cards", index)));
  return page;
}

EngineJSON GraphsCalculateCatalogPage::jsonValue() const {
  EngineJSON::Array items;
  items.reserve(cards.size());
  for (const GraphsCalculateCatalogCard& card : cards) items.push_back(card.jsonValue());
  // The cards member is written even when there are none, because decoding requires it.
  return EngineJSON(EngineJSON::Object{{"key", EngineJSON(key)}, {"name", EngineJSON(name)}, {"cards", EngineJSON(std::move(items))}});
}

std::vector<GraphsCalculateCatalogPage> GraphsCalculateCatalogPage::decodeList(std::string_view json) {
  const EngineJSON document = EngineJSON::decode(json);
  // Points into the decoded document, which is therefore kept in a local variable until the last
  // page is read. An empty array gives an empty list; a root of another kind is an error.
  const EngineJSON::Array* items = document.arrayPayload();
  if (items == nullptr) throw EngineJSON::DecodingError("Expected an array of catalogue pages.");
  std::vector<GraphsCalculateCatalogPage> pages;
  pages.reserve(items->size());
  for (std::size_t index = 0; index < items->size(); ++index)
    pages.push_back(fromJSON((*items)[index], "[" + std::to_string(index) + "]"));
  return pages;
}

std::string GraphsCalculateCatalogPage::encodeList(const std::vector<GraphsCalculateCatalogPage>& pages) {
  EngineJSON::Array items;
  items.reserve(pages.size());
  for (const GraphsCalculateCatalogPage& page : pages) items.push_back(page.jsonValue());
  return EngineJSON(std::move(items)).encode();
}

} // namespace zelvora
