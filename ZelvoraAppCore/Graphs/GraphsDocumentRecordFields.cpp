/*
 * Reads and writes the record members that need more than a plain string, number or boolean. Each
 * reader takes the enclosing record and picks its own key, and write adds the same keys to an
 * object the caller has already begun. An optional member that is absent is left out by write and
 * read back as none.
 */
#include "Graphs/GraphsDocumentRecordFields.hpp"

#include "Engine/EngineJSONNumber.hpp"

namespace zelvora::GraphsDocumentRecordFields {

std::optional<ChainBounds> viewport(const JSONRecordReader& record) {
  const std::optional<EngineJSON> value = record.optionalValue("viewport");
  if (!value) return std::nullopt;
  // The nested reader gets the path of "viewport", so an error about a bound can name where it
  // sits.
  const JSONRecordReader bounds(*value, record.pathOf("viewport"));
  // The values are matched by position, so their order has to follow the members of ChainBounds.
  return ChainBounds{bounds.number("minX"), bounds.number("minY"), bounds.number("maxX"), bounds.number("maxY")};
}

std::vector<GraphsDocumentLiveRecord> liveRecords(const JSONRecordReader& record) {
  const EngineJSON::Array& elements = record.array("liveRecords");
  std::vector<GraphsDocumentLiveRecord> records;
  records.reserve(elements.size());
  // The index goes into the path, so an error can point at the failing element; one bad record
  // fails the whole list.
  for (std::size_t index = 0; index < elements.size(); ++index)
    records.push_back(GraphsDocumentLiveRecord::fromJSON(elements[index], record.pathOf("liveRecords", index)));
  return records;
}

RecoveredGraphsCoupling coupling(const JSONRecordReader& record) {
  const std::optional<EngineJSON> value = record.optionalValue("graphCoupling");
  // No path is passed on, unlike the other nested readers here, because a damaged sample is
  // dropped and not reported.
  return value ? RecoveredGraphsCoupling::fromJSON(*value) : RecoveredGraphsCoupling{};
}

std::optional<GraphsLibraryEntry> libraryEntry(const JSONRecordReader& record) {
  const std::optional<EngineJSON> value = record.optionalValue("libraryEntry");
  if (!value) return std::nullopt;
  return GraphsLibraryEntry::fromJSON(*value, record.pathOf("libraryEntry"));
}

void write(EngineJSON::Object& members, const std::optional<ChainBounds>& viewport, const std::vector<GraphsDocumentLiveRecord>& liveRecords,
           const RecoveredGraphsCoupling& coupling, const std::optional<GraphsLibraryEntry>& libraryEntry) {
  if (viewport) {
    members.emplace("viewport", EngineJSON(EngineJSON::Object{{"maxX", engineJSONNumber(viewport->maxX)},
                                                               {"maxY", engineJSONNumber(viewport->maxY)},
                                                               {"minX", engineJSONNumber(viewport->minX)},
                                                               {"minY", engineJSONNumber(viewport->minY)}}));
  }
  EngineJSON::Array records;
  records.reserve(liveRecords.size());
  for (const GraphsDocumentLiveRecord& record : liveRecords) records.push_back(record.jsonValue());
  members.emplace("liveRecords", EngineJSON(std::move(records)));
  // Written even when there is no sample, so the key is present in each written record.
  members.emplace("graphCoupling", coupling.jsonValue());
  if (libraryEntry) members.emplace("libraryEntry", libraryEntry->jsonValue());
}

} // namespace zelvora::GraphsDocumentRecordFields
