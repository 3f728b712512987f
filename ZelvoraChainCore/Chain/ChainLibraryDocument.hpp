#pragma once
// The library form of a chain: its chain text plus a small record of what the text cannot carry,
// the live coupling and the counters of generated node names. Stored node ids are matched to the
// graph read back from the text by position, so the record survives the reader's renumbering.
// Readers of a stored record give nothing for a record that no longer fits; they never throw.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chain/ChainBuilders.hpp"
#include "Chain/ChainCoupling.hpp"
#include "Chain/ChainGraph.hpp"
#include "Chain/ChainNodeNaming.hpp"
#include "Chain/ChainValue.hpp"

namespace ChainLibraryDocument {

// {"nodeIds", "coupling" when the live coupling still fits the graph, "nodeNaming" when the
// graph's naming is consistent with its nodes}, or nothing when neither is there.
std::optional<ChainValue> coupling(const ChainGraph& graph, const std::optional<ChainValue>& liveCoupling);

// The record re-keyed to the graph read from the chain text, or nothing (also for a text that no
// longer reads).
std::optional<ChainValue> storedCoupling(const std::optional<ChainValue>& record, std::string_view chainText);

// The flattened "graphCoupling" form of the re-keyed record, or nothing.
std::optional<ChainValue> documentCoupling(const std::optional<ChainValue>& record, std::string_view chainText);

// {"angularDivisions":N} or {"angularDivisions":N,"graphCoupling":{...}}, compact, slashes bare.
// Throws ChainGraphError for a number literal that cannot be written.
std::string jsonText(const ChainGraph& graph, std::int64_t angularDivisions, const std::optional<ChainValue>& liveCoupling);

// Whether the graph with its live coupling differs from the stored text and record: the canonical
// text must equal the stored text up to surrounding whitespace, and the document couplings of both
// must be equal.
bool differsFromStored(const ChainGraph& graph, const std::optional<ChainValue>& liveCoupling, std::string_view storedText,
                       const std::optional<ChainValue>& storedRecord);

// Reads the stored text and restores the coupling and naming that still fit it; the sampled edges
// take the coupling's edge ids. Throws the reader's ChainGraphError.
ChainBuiltGraph restoreCoupledGraph(std::string_view chainText, const std::optional<ChainValue>& record);

// The steps of the operations above.
std::optional<ChainCoupling> restoredCoupling(const ChainGraph& graph, const std::optional<ChainValue>& record);
std::optional<ChainNodeNaming> restoredNodeNaming(const ChainGraph& graph, const std::optional<ChainValue>& record);
// No two stored ids give the same key: "number:" or "string:" and the value text, "primitive:" for
// booleans and null, and a position of its own for every array and object.
bool hasDistinctValues(const std::vector<ChainValue>& values);
// A number whose whole literal reads as an integral value from 1 to 2^53 - 1 ("1.0" and "1e2" count).
std::optional<std::int64_t> positiveSafeInteger(const ChainValue& value);
// The document coupling as text, its members in document order.
std::string writeDocumentCoupling(const ChainValue& documentCoupling);

}  // namespace ChainLibraryDocument
