/*
 * Converts a catalogue card from JSON to its record and back, and lists the texts it can show.
 * Reading passes a path down to nested values, so that an error can name the place in the
 * document. Optional members that are missing or null are left unset, and writing omits unset
 * ones, so a null does not survive a round trip. An empty node or edge list is different: it
 * counts as set and is written as an empty array. A change to a member's shape has to be made in
 * both directions.
 */
#include "Calculate/GraphsCalculateCatalogCard.hpp"

#include "Engine/EngineJSONNumber.hpp"
#include "Engine/JSONRecordReader.hpp"

namespace zelvora {

namespace {

// Treats an explicit null like a missing member, so the optional readers below need a single test.
bool present(const EngineJSON& object, std::string_view key) {
  const EngineJSON* member = object.member(key);
  return member != nullptr && !member->isNull();
}

std::optional<std::vector<std::string>> optionalStrings(const EngineJSON& object, const JSONRecordReader& record,
                                                        std::string_view key) {
  if (!present(object, key)) return std::nullopt;
  return record.strings(key);
}

// Accepts only an array of exactly two strings: ["A", "B"] gives the pair A, B, while ["A"] or
// ["A", 1] throws with the path.
GraphsCalculateCatalogCard::NodePair nodePair(const EngineJSON& value, const std::string& path) {
  const EngineJSON::Array* items = value.arrayPayload();
  if (items == nullptr || items->size() != 2 || (*items)[0].stringPayload() == nullptr ||
      (*items)[1].stringPayload() == nullptr)
    throw EngineJSON::DecodingError("Expected a pair of node names at " + path + ".");
  return {*(*items)[0].stringPayload(), *(*items)[1].stringPayload()};
}

// The elements of an optional array member, each read with its path; absent when the member is.
template <typename Read>
auto optionalList(const EngineJSON& object, const JSONRecordReader& record, std::string_view key, Read read)
    -> std::optional<std::vector<decltype(read(object, std::string()))>> {
  if (!present(object, key)) return std::nullopt;
  const EngineJSON::Array& elements = record.array(key);
  // The element type is whatever the given reader returns, so one template serves both node pairs
  // and variants.
  std::vector<decltype(read(object, std::string()))> items;
  items.reserve(elements.size());
  for (std::size_t index = 0; index < elements.size(); ++index)
    items.push_back(read(elements[index], record.pathOf(key, index)));
  // An empty array gets here too and yields a list that is set but empty, not nullopt.
  return items;
}

EngineJSON stringsJSON(const std::vector<std::string>& texts) {
  EngineJSON::Array items;
  items.reserve(texts.size());
  for (const std::string& text : texts) items.emplace_back(text);
  return EngineJSON(std::move(items));
}

} // namespace

std::vector<std::string> GraphsCalculateCatalogCard::texts() const {
  // A card without variants has exactly one text, empty if none was given. Once variants are set,
  // the card's own text is ignored, and an empty variants list gives no texts at all.
  if (!variants) return {text.value_or(std::string())};
  std::vector<std::string> result;
  result.reserve(variants->size());
  for (const Variant& variant : *variants) result.push_back(variant.text);
  return result;
}

GraphsCalculateCatalogCard GraphsCalculateCatalogCard::fromJSON(const EngineJSON& value, const std::string& path) {
  const JSONRecordReader record(value, path);
  GraphsCalculateCatalogCard card;
  card.key = record.string("key");
  card.name = record.string("name");
  card.text = record.optionalString("text");
  if (present(value, "positions")) {
    const EngineJSON& positions = record.value("positions");
    const JSONRecordReader named(positions, record.pathOf("positions"));
    // Set before the loop, so that an empty positions object gives an empty map and not an unset
    // one.
    card.positions.emplace();
    for (const auto& [node, position] : *positions.objectPayload()) {
      // The path grows by one step per level, so the reader for node "A" carries the card's path,
      // then positions, then A.
      const JSONRecordReader point(position, named.pathOf(node));
      card.positions->emplace(node, Position{point.number("x"), point.number("y")});
    }
  }
  card.visitedNodes = optionalStrings(value, record, "visitedNodes");
  card.highlightedNodes = optionalStrings(value, record, "highlightedNodes");
  card.highlightedEdges = optionalList(value, record, "highlightedEdges", nodePair);
  card.walkers = optionalStrings(value, record, "walkers");
  card.targets = optionalStrings(value, record, "targets");
  // The presence test keeps unset apart from false here, and from 0 for contextOpacity below.
  if (present(value, "weights")) card.weights = record.boolean("weights");
  card.edgeLabels = optionalStrings(value, record, "edgeLabels");
  if (present(value, "contextOpacity")) card.contextOpacity = record.number("contextOpacity");
  card.cut = optionalStrings(value, record, "cut");
  card.order = optionalStrings(value, record, "order");
  // Each variant is an object of which only the text is kept; its path includes its index in the
  // list.
  card.variants = optionalList(value, record, "variants", [](const EngineJSON& variant, const std::string& at) {
    return Variant{JSONRecordReader(variant, at).string("text")};
  });
  return card;
}

EngineJSON GraphsCalculateCatalogCard::jsonValue() const {
  // Key and name are not optional in the record, so they are written for every card.
  EngineJSON::Object object{{"key", EngineJSON(key)}, {"name", EngineJSON(name)}};
  // This and the tests below ask whether the optional is set, not what it holds, so an empty text,
  // false weights or an opacity of 0 are still written.
  if (text) object.emplace("text", EngineJSON(*text));
  if (positions) {
    EngineJSON::Object named;
    for (const auto& [node, position] : *positions)
      named.emplace(node, EngineJSON(EngineJSON::Object{{"x", engineJSONNumber(position.x)},
                                                        {"y", engineJSONNumber(position.y)}}));
    object.emplace("positions", EngineJSON(std::move(named)));
  }
  if (visitedNodes) object.emplace("visitedNodes", stringsJSON(*visitedNodes));
  if (highlightedNodes) object.emplace("highlightedNodes", stringsJSON(*highlightedNodes));
  if (highlightedEdges) {
    EngineJSON::Array edges;
    // Writes each edge as a two-string array, source first, which is the shape nodePair accepts.
    for (const auto& [source, target] : *highlightedEdges) edges.emplace_back(stringsJSON({source, target}));
    object.emplace("highlightedEdges", EngineJSON(std::move(edges)));
  }
  if (walkers) object.emplace("walkers", stringsJSON(*walkers));
  if (targets) object.emplace("targets", stringsJSON(*targets));
  if (weights) object.emplace("weights", EngineJSON(*weights));
  if (edgeLabels) object.emplace("edgeLabels", stringsJSON(*edgeLabels));
  if (contextOpacity) object.emplace("contextOpacity", engineJSONNumber(*contextOpacity));
  if (cut) object.emplace("cut", stringsJSON(*cut));
  if (order) object.emplace("order", stringsJSON(*order));
  if (variants) {
    EngineJSON::Array items;
    // Variants go out as objects, matching what fromJSON reads: texts "a" and "b" become [{"text":
    // "a"}, {"text": "b"}].
    for (const Variant& variant : *variants) items.emplace_back(EngineJSON::Object{{"text", EngineJSON(variant.text)}});
    object.emplace("variants", EngineJSON(std::move(items)));
  }
  return EngineJSON(std::move(object));
}

} // namespace zelvora
