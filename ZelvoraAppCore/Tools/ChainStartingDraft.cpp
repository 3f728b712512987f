#include "Tools/ChainStartingDraft.hpp"

#include "Tools/ToolRecordJSON.hpp"

namespace zelvora {

EngineJSON ChainStartingDraft::Entry::jsonValue() const {
  return EngineJSON(EngineJSON::Object{{"stateId", EngineJSON(stateId)},
                                       {"stateName", EngineJSON(stateName)},
                                       {"latex", EngineJSON(latex)},
                                       {"implicitZero", EngineJSON(implicitZero)},
                                       {"missing", EngineJSON(missing)},
                                       {"valid", EngineJSON(valid)},
                                       {"numerator", EngineJSON(numerator)},
                                       {"denominator", EngineJSON(denominator)},
                                       {"fractionLatex", EngineJSON(fractionLatex)},
                                       {"visualMass", ToolRecordJSON::number(visualMass)}});
}

ChainStartingDraft::Entry ChainStartingDraft::Entry::fromJSON(const EngineJSON& value) {
  using namespace ToolRecordJSON;
  const EngineJSON::Object& members = object(value, "ChainStartingDraft.Entry");
  const auto text = [&members](std::string_view key) { return string(required(members, key), key); };
  const auto flag = [&members](std::string_view key) { return boolean(required(members, key), key); };
  return {text("stateId"),     text("stateName"),     text("latex"), flag("implicitZero"),
          flag("missing"),     flag("valid"),         text("numerator"), text("denominator"),
          text("fractionLatex"), number(required(members, "visualMass"), "visualMass")};
}

EngineJSON ChainStartingDraft::jsonValue() const {
  EngineJSON::Array encoded;
  for (const Entry& entry : entries) encoded.push_back(entry.jsonValue());
  return EngineJSON(EngineJSON::Object{{"entries", EngineJSON(std::move(encoded))},
                                       {"total", total.jsonValue()},
                                       {"totalLatex", EngineJSON(totalLatex)},
                                       {"committable", EngineJSON(committable)},
                                       {"normalized", EngineJSON(normalized)},
                                       {"consumerReady", EngineJSON(consumerReady)}});
}

ChainStartingDraft ChainStartingDraft::fromJSON(const EngineJSON& value) {
  using namespace ToolRecordJSON;
  const EngineJSON::Object& members = object(value, "ChainStartingDraft");
  ChainStartingDraft draft;
  for (const EngineJSON& entry : array(required(members, "entries"), "entries"))
    draft.entries.push_back(Entry::fromJSON(entry));
  draft.total = ChainExactMass::fromJSON(required(members, "total"));
  draft.totalLatex = string(required(members, "totalLatex"), "totalLatex");
  draft.committable = boolean(required(members, "committable"), "committable");
  draft.normalized = boolean(required(members, "normalized"), "normalized");
  draft.consumerReady = boolean(required(members, "consumerReady"), "consumerReady");
  return draft;
}

} // namespace zelvora
