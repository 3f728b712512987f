/*
 * Converts a whole formula to and from JSON and hashes it, handing each cell and the single value
 * on to NativeMathValue. Reading passes a path down to every nested value so that an error can say
 * where it arose. Absent optional fields stay distinct from empty ones in both the JSON and the
 * hash.
 */
#include "Tools/NativeMathPresentation.hpp"

#include "Engine/EngineJSONNumber.hpp"
#include "Engine/JSONRecordReader.hpp"
#include "Tools/ToolRecordHasher.hpp"

namespace zelvora {

EngineJSON NativeMathPresentation::jsonValue() const {
  EngineJSON::Object members{{"latex", EngineJSON(latex)}};
  if (rowStretch) members.emplace("rowStretch", engineJSONNumber(*rowStretch));
  if (cells) {
    EngineJSON::Array rows;
    for (const auto& row : *cells) {
      EngineJSON::Array encoded;
      for (const NativeMathValue& cell : row) encoded.push_back(cell.jsonValue());
      rows.emplace_back(std::move(encoded));
    }
    members.emplace("cells", EngineJSON(std::move(rows)));
  }
  if (value) members.emplace("value", value->jsonValue());
  return EngineJSON(std::move(members));
}

NativeMathPresentation NativeMathPresentation::fromJSON(const EngineJSON& json, const std::string& path) {
  const JSONRecordReader record(json, path);
  NativeMathPresentation presentation{record.string("latex"), std::nullopt, std::nullopt, std::nullopt};
  if (record.optionalValue("rowStretch")) presentation.rowStretch = record.number("rowStretch");
  if (record.optionalValue("cells")) {
    // Set before the loop, so an empty array reads back as cells with no rows, not as absent
    // cells.
    presentation.cells.emplace();
    const EngineJSON::Array& rows = record.array("cells");
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const std::string rowPath = record.pathOf("cells", r);
      const EngineJSON::Array* row = rows[r].arrayPayload();
      // Rows are bare arrays without a record reader of their own, so their type is checked here.
      if (row == nullptr) throw EngineJSON::DecodingError("Expected an array at " + rowPath + ".");
      auto& cells = presentation.cells->emplace_back();
      for (std::size_t c = 0; c < row->size(); ++c)
        cells.push_back(NativeMathValue::fromJSON((*row)[c], rowPath + "[" + std::to_string(c) + "]"));
    }
  }
  if (const auto value = record.optionalValue("value"))
    presentation.value = NativeMathValue::fromJSON(*value, record.pathOf("value"));
  return presentation;
}

std::size_t NativeMathPresentation::hashValue() const {
  ToolRecordHasher hasher;
  hasher.combine(latex);
  hasher.combine(rowStretch);
  // The presence flag separates absent cells from an empty list. The row count and row lengths
  // below feed in the shape, so one row of two cells and two rows of one cell combine different
  // sequences.
  hasher.combine(std::size_t{cells.has_value()});
  if (cells) {
    hasher.combine(cells->size());
    for (const auto& row : *cells) {
      hasher.combine(row.size());
      for (const NativeMathValue& cell : row) hasher.combine(cell.hashValue());
    }
  }
  hasher.combine(std::size_t{value.has_value()});
  if (value) hasher.combine(value->hashValue());
  return hasher.value();
}

} // namespace zelvora
