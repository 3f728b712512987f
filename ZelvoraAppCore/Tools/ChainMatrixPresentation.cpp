/*
 * Converts a matrix presentation to a JSON object and back, using the same member names both ways,
 * so a name changed in one method must change in the other.
 */
#include "Tools/ChainMatrixPresentation.hpp"

#include "Engine/JSONRecordReader.hpp"

namespace zelvora {

EngineJSON ChainMatrixPresentation::jsonValue() const {
  EngineJSON::Object members{{"latex", EngineJSON(latex)},
                             {"stateOrderLatex", EngineJSON(stateOrderLatex)},
                             {"approximate", EngineJSON(approximate)}};
  // The member is left out rather than written as null when there is no native math, and reading a
  // record without it leaves the field empty again.
  if (nativeMath) members.emplace("nativeMath", nativeMath->jsonValue());
  return EngineJSON(std::move(members));
}

ChainMatrixPresentation ChainMatrixPresentation::fromJSON(const EngineJSON& value) {
  const JSONRecordReader record(value);
  ChainMatrixPresentation presentation{record.string("latex"), record.string("stateOrderLatex"),
                                       record.boolean("approximate"), std::nullopt};
  if (const auto nativeMath = record.optionalValue("nativeMath"))
    presentation.nativeMath = NativeMathPresentation::fromJSON(*nativeMath, record.pathOf("nativeMath"));
  return presentation;
}

} // namespace zelvora
