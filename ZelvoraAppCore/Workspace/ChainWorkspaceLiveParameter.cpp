/*
 * Reads one panel row from JSON through a record reader that carries the path, so errors can name
 * the member.
 */
#include "Workspace/ChainWorkspaceLiveParameter.hpp"

#include "Engine/JSONRecordReader.hpp"

namespace zelvora {

ChainWorkspaceLiveParameter ChainWorkspaceLiveParameter::fromJSON(const EngineJSON& value, std::string path) {
  const JSONRecordReader record(value, std::move(path));
  ChainWorkspaceLiveParameter parameter{record.string("name"), record.number("numeric"), record.string("expression"),
                                        record.boolean("supplemental"), record.boolean("resetDisabled"), std::nullopt};
  // The nested reader extends the path, so a bad "nodeCount" is reported below "presentation" and
  // not at the row itself.
  if (const std::optional<EngineJSON> presentation = record.optionalValue("presentation")) {
    const JSONRecordReader nested(*presentation, record.pathOf("presentation"));
    parameter.presentation = Presentation{nested.string("kind"), nested.integer("nodeCount")};
  }
  return parameter;
}

} // namespace zelvora
