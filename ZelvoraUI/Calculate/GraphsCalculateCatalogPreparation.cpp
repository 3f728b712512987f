/*
 * Builds the run-time catalogue by decoding two JSON documents, one of pages and one of finished
 * drawings, without rendering anything. The pages go through EngineJSON and the drawings through
 * ChainValue, and the results meet only in the returned value, where a card's key leads to its
 * drawings.
 */
#include "Calculate/GraphsCalculateCatalogPreparation.hpp"

#include "Calculate/GraphsCalculateCatalogSourceData.hpp"
#include "Chain/ChainGraphError.hpp"
#include "Chain/ChainValue.hpp"


namespace zelvora::GraphsCalculateCatalogPreparation {

Prepared prepare() { return prepare(GraphsCalculateCatalogSourceData::catalogJSON, GraphsCalculateCatalogSourceData::scenesJSON); }

Prepared prepare(std::string_view catalogJSON, std::string_view scenesJSON) {
  const double start = uptimeSeconds();
  Prepared prepared;
  prepared.pages = GraphsCalculateCatalogPage::decodeList(catalogJSON);
  prepared.snapshots = decodeScenes(scenesJSON);
  // Covers both decodes. A failure in either one leaves by exception, so no partly filled result
  // is returned.
  prepared.seconds = uptimeSeconds() - start;
  return prepared;
}

Snapshots decodeScenes(std::string_view json) {
  const ChainValue document = ChainValue::parse(json);
  const ChainObject* object = document.objectValue();
  // The root has to be an object and each member a list; the second error names the card key
  // concerned.
  if (object == nullptr) throw ChainJSONDecodingError("The catalogue scenes are not an object.");
  Snapshots snapshots;
  for (const auto& member : object->members()) {
    const auto* list = member.value.arrayValue();
    if (list == nullptr) throw ChainJSONDecodingError("The catalogue scenes of \"" + member.key + "\" are not a list.");
    std::vector<ChainCanvasSnapshot> drawings;
    for (const auto& snapshot : *list) drawings.push_back(ChainCanvasSnapshot::fromJSON(snapshot));
    // Should a key appear twice, the later list replaces the earlier one. The map sorts by key, so
    // the member order of the document is not kept.
    snapshots.insert_or_assign(member.key, std::move(drawings));
  }
  return snapshots;
}

}  // namespace zelvora::GraphsCalculateCatalogPreparation
