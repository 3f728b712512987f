#include "Tools/NativeMathPresentation.hpp"

#include "Tools/ToolRecordHasher.hpp"
#include "Tools/ToolRecordJSON.hpp"

namespace zelvora {

EngineJSON NativeMathPresentation::jsonValue() const {
  EngineJSON::Object members{{"latex", EngineJSON(latex)}};
  if (rowStretch) members.emplace("rowStretch", ToolRecordJSON::number(*rowStretch));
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

NativeMathPresentation NativeMathPresentation::fromJSON(const EngineJSON& json) {
  using namespace ToolRecordJSON;
  const EngineJSON::Object& members = object(json, "NativeMathPresentation");
  NativeMathPresentation presentation{string(required(members, "latex"), "latex"), std::nullopt, std::nullopt,
                                      std::nullopt};
  if (const EngineJSON* stretch = optional(members, "rowStretch")) presentation.rowStretch = number(*stretch, "rowStretch");
  if (const EngineJSON* rows = optional(members, "cells")) {
    presentation.cells.emplace();
    for (const EngineJSON& row : array(*rows, "cells")) {
      auto& cells = presentation.cells->emplace_back();
      for (const EngineJSON& cell : array(row, "cells")) cells.push_back(NativeMathValue::fromJSON(cell));
    }
  }
  if (const EngineJSON* value = optional(members, "value")) presentation.value = NativeMathValue::fromJSON(*value);
  return presentation;
}

std::size_t NativeMathPresentation::hashValue() const {
  ToolRecordHasher hasher;
  hasher.combine(latex);
  hasher.combine(rowStretch);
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
