/*
 * Builds export colours and preparations, either from resolved appearance colours or from JSON
 * read member by member through a record reader.
 */
#include "Export/WorkspaceExportPreparation.hpp"

#include "Engine/JSONRecordReader.hpp"

namespace zelvora {

WorkspaceExportColors WorkspaceExportColors::from(const ChainExportAppearance::Colors& colors) {
  // The values are matched by position, so this order must follow the struct's fields; swapping
  // two of the flags would still compile.
  return {colors.graphColor, colors.backgroundColor, colors.transparent, colors.validGraph, colors.validBackground};
}

WorkspaceExportColors WorkspaceExportColors::fromJSON(const EngineJSON& json, std::string path) {
  const JSONRecordReader record(json, std::move(path));
  return {record.string("graphColor"), record.string("backgroundColor"), record.boolean("transparent"),
          record.boolean("validGraph"), record.boolean("validBackground")};
}

WorkspaceExportPreparation WorkspaceExportPreparation::fromJSON(const EngineJSON& json) {
  const JSONRecordReader record(json);
  // Nested readers carry the parent's path, so a decoding message names the member inside "bounds"
  // or "colors".
  const JSONRecordReader bounds(record.value("bounds"), record.pathOf("bounds"));
  return {WorkspaceExportColors::fromJSON(record.value("colors"), record.pathOf("colors")), record.string("error"),
          ChainBounds{bounds.number("minX"), bounds.number("minY"), bounds.number("maxX"), bounds.number("maxY")}};
}

} // namespace zelvora
