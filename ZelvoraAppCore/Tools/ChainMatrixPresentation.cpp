#include "Tools/ChainMatrixPresentation.hpp"

#include "Tools/ToolRecordJSON.hpp"

namespace zelvora {

EngineJSON ChainMatrixPresentation::jsonValue() const {
  EngineJSON::Object members{{"latex", EngineJSON(latex)},
                             {"stateOrderLatex", EngineJSON(stateOrderLatex)},
                             {"approximate", EngineJSON(approximate)}};
  if (nativeMath) members.emplace("nativeMath", nativeMath->jsonValue());
  return EngineJSON(std::move(members));
}

ChainMatrixPresentation ChainMatrixPresentation::fromJSON(const EngineJSON& value) {
  using namespace ToolRecordJSON;
  const EngineJSON::Object& members = object(value, "ChainMatrixPresentation");
  ChainMatrixPresentation presentation{string(required(members, "latex"), "latex"),
                                       string(required(members, "stateOrderLatex"), "stateOrderLatex"),
                                       boolean(required(members, "approximate"), "approximate"), std::nullopt};
  if (const EngineJSON* nativeMath = optional(members, "nativeMath"))
    presentation.nativeMath = NativeMathPresentation::fromJSON(*nativeMath);
  return presentation;
}

} // namespace zelvora
