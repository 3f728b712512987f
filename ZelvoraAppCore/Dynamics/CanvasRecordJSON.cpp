/*
 * Reads canvas points and whole snapshots out of engine JSON and writes points back as an object
 * of two numbers. A snapshot is first turned into a chain value and handed to its own reader; the
 * chain's decoding and graph errors both leave as one decoding error whose text ends with the
 * place in the record.
 */
#include "Dynamics/CanvasRecordJSON.hpp"

#include "Chain/ChainGraphError.hpp"
#include "Engine/ChainValueConversion.hpp"

namespace zelvora::RecordJSON {

ChainPoint Codec<ChainPoint>::read(const EngineJSON& value, const std::string& path) {
  const ObjectReader reader(value, path);
  return ChainPoint{reader.required<double>("x"), reader.required<double>("y")};
}

void Codec<ChainPoint>::write(const ChainPoint& value, std::string& out) {
  out += '{';
  ObjectWriter writer(out);
  writer.field("x", value.x);
  writer.field("y", value.y);
  out += '}';
}

ChainCanvasSnapshot Codec<ChainCanvasSnapshot>::read(const EngineJSON& value, const std::string& path) {
  try {
    return ChainCanvasSnapshot::fromJSON(chainValueFromEngineJSON(value));
  } catch (const ChainJSONDecodingError& error) {
    throw EngineJSON::DecodingError(error.message() + " (at " + describePath(path) + ")");
  } catch (const ChainGraphError& error) {
    throw EngineJSON::DecodingError(error.message() + " (at " + describePath(path) + ")");
  }
}

} // namespace zelvora::RecordJSON
