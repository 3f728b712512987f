/*
 * Builds the analysis record from engine JSON, member by member, through a record reader that
 * checks each type. Lists of objects go through one helper, which hands every element to a small
 * lambda. The first member that fails ends the reading, so no partly filled record is returned.
 */
#include "Workspace/ChainAnalysisData.hpp"

#include "Engine/JSONRecordReader.hpp"

namespace zelvora {
namespace {

std::optional<std::int64_t> optionalInteger(const JSONRecordReader& record, std::string_view key) {
  // Only a missing or null member gives nothing; any other value goes on to the required reader,
  // so a wrong type is still an error.
  if (!record.optionalValue(key)) return std::nullopt;
  return record.integer(key);
}

// The elements of an array member, each read as an object by `read` with its path.
template <typename Element, typename Read>
std::vector<Element> elements(const JSONRecordReader& record, std::string_view key, Read read) {
  const EngineJSON::Array& values = record.array(key);
  std::vector<Element> list;
  list.reserve(values.size());
  // Each element's reader gets its own path, so an error inside it names the list and index.
  for (std::size_t index = 0; index < values.size(); ++index)
    list.push_back(read(JSONRecordReader(values[index], record.pathOf(key, index))));
  return list;
}

} // namespace

ChainAnalysisData ChainAnalysisData::fromJSON(const EngineJSON& value) {
  const JSONRecordReader record(value);
  ChainAnalysisData data;
  data.recurrentStateIDs = record.strings("recurrentStateIDs");
  data.transientStateIDs = record.strings("transientStateIDs");
  data.allRecurrent = record.boolean("allRecurrent");
  data.classes = elements<Class>(record, "classes", [](const JSONRecordReader& member) {
    // The values fill the struct by position, so their order must follow the declaration of the
    // fields.
    return Class{member.string("id"),          member.integer("index"),      member.strings("stateIDs"),
                 member.boolean("closed"),     member.boolean("recurrent"), optionalInteger(member, "period")};
  });
  data.irreducible = record.boolean("irreducible");
  data.uniqueStationary = record.boolean("uniqueStationary");
  data.period = optionalInteger(record, "period");
  data.uniformStationary = record.boolean("uniformStationary");
  data.stationaryGroups = elements<StationaryGroup>(record, "stationaryGroups", [](const JSONRecordReader& member) {
    return StationaryGroup{member.string("id"), member.strings("stateIDs"), member.string("valueText")};
  });
  data.stationaryClasses = elements<StationaryClass>(record, "stationaryClasses", [](const JSONRecordReader& member) {
    return StationaryClass{member.string("id"), member.integer("classIndex"), member.strings("stateIDs"), member.string("latex")};
  });
  return data;
}

} // namespace zelvora
