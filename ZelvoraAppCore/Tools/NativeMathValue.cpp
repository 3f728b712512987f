/*
 * Converts one typeset value to and from JSON and hashes it; the optional texts remain optional
 * throughout, so an absent text is not turned into an empty one.
 */
#include "Tools/NativeMathValue.hpp"

#include "Engine/JSONRecordReader.hpp"
#include "Tools/ToolRecordHasher.hpp"

namespace zelvora {

EngineJSON NativeMathValue::jsonValue() const {
  EngineJSON::Object members{{"latex", EngineJSON(latex)}};
  if (prefixLatex) members.emplace("prefixLatex", EngineJSON(*prefixLatex));
  if (exactCopy) members.emplace("exactCopy", EngineJSON(*exactCopy));
  if (tooltip) members.emplace("tooltip", EngineJSON(*tooltip));
  return EngineJSON(std::move(members));
}

NativeMathValue NativeMathValue::fromJSON(const EngineJSON& value, const std::string& path) {
  const JSONRecordReader record(value, path);
  return {record.string("latex"), record.optionalString("prefixLatex"), record.optionalString("exactCopy"),
          record.optionalString("tooltip")};
}

// Covers the same four fields that the defaulted equality compares, so equal values hash alike. A
// field hashed here but left out of equality would break that.
std::size_t NativeMathValue::hashValue() const {
  ToolRecordHasher hasher;
  hasher.combine(latex);
  hasher.combine(prefixLatex);
  hasher.combine(exactCopy);
  hasher.combine(tooltip);
  return hasher.value();
}

} // namespace zelvora
