/*
 * Converts a draft and its entries to and from JSON objects. The member names written here are the
 * ones read back, so both directions must change together. Flags such as normalized and
 * consumerReady are restored as stored, not recomputed from the masses.
 */
#include "Tools/ChainStartingDraft.hpp"

#include "Engine/EngineJSONNumber.hpp"
#include "Engine/JSONRecordReader.hpp"

namespace zelvora {

// The numerator and denominator travel as strings, which keeps integers of any length exact. Only
// visualMass is written as a number.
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
                                       {"visualMass", engineJSONNumber(visualMass)}});
}

// The braces fill Entry by position, so this order must follow its declaration. Neighbouring
// members share a type, and swapping two strings would still compile.
ChainStartingDraft::Entry ChainStartingDraft::Entry::fromJSON(const EngineJSON& value, const std::string& path) {
  const JSONRecordReader record(value, path);
  return {record.string("stateId"),       record.string("stateName"),   record.string("latex"),
          record.boolean("implicitZero"), record.boolean("missing"),    record.boolean("valid"),
          record.string("numerator"),     record.string("denominator"), record.string("fractionLatex"),
          record.number("visualMass")};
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

// Fills a local draft, so a throw part way hands nothing half-read to the caller.
ChainStartingDraft ChainStartingDraft::fromJSON(const EngineJSON& value) {
  const JSONRecordReader record(value);
  ChainStartingDraft draft;
  const EngineJSON::Array& entries = record.array("entries");
  // The index becomes part of the path, so a bad member in the third entry is reported below index
  // 2 of "entries".
  for (std::size_t index = 0; index < entries.size(); ++index)
    draft.entries.push_back(Entry::fromJSON(entries[index], record.pathOf("entries", index)));
  draft.total = ChainExactMass::fromJSON(record.value("total"), record.pathOf("total"));
  draft.totalLatex = record.string("totalLatex");
  draft.committable = record.boolean("committable");
  draft.normalized = record.boolean("normalized");
  draft.consumerReady = record.boolean("consumerReady");
  return draft;
}

} // namespace zelvora
