#include "Tools/NativeMathValue.hpp"

#include "Tools/ToolRecordHasher.hpp"
#include "Tools/ToolRecordJSON.hpp"

namespace zelvora {

EngineJSON NativeMathValue::jsonValue() const {
  EngineJSON::Object members{{"latex", EngineJSON(latex)}};
  if (prefixLatex) members.emplace("prefixLatex", EngineJSON(*prefixLatex));
  if (exactCopy) members.emplace("exactCopy", EngineJSON(*exactCopy));
  if (tooltip) members.emplace("tooltip", EngineJSON(*tooltip));
  return EngineJSON(std::move(members));
}

NativeMathValue NativeMathValue::fromJSON(const EngineJSON& value) {
  using namespace ToolRecordJSON;
  const EngineJSON::Object& members = object(value, "NativeMathValue");
  const auto optionalText = [&members](std::string_view key) -> std::optional<std::string> {
    if (const EngineJSON* member = optional(members, key)) return string(*member, key);
    return std::nullopt;
  };
  return {string(required(members, "latex"), "latex"), optionalText("prefixLatex"), optionalText("exactCopy"),
          optionalText("tooltip")};
}

std::size_t NativeMathValue::hashValue() const {
  ToolRecordHasher hasher;
  hasher.combine(latex);
  hasher.combine(prefixLatex);
  hasher.combine(exactCopy);
  hasher.combine(tooltip);
  return hasher.value();
}

} // namespace zelvora
