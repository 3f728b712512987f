#pragma once
// The members that a graphs document state and a mode draft share, read and written the same way.

#include <optional>
#include <string>
#include <vector>

#include "Chain/ChainPoint.hpp"
#include "Engine/EngineJSON.hpp"
#include "Engine/JSONRecordReader.hpp"
#include "Graphs/GraphsDocumentLiveRecord.hpp"
#include "Graphs/RecoveredGraphsCoupling.hpp"
#include "Library/GraphsLibraryEntry.hpp"

namespace zelvora::GraphsDocumentRecordFields {

std::optional<ChainBounds> viewport(const JSONRecordReader& record);
std::vector<GraphsDocumentLiveRecord> liveRecords(const JSONRecordReader& record);
// A missing or null "graphCoupling" and a damaged one all give none.
RecoveredGraphsCoupling coupling(const JSONRecordReader& record);
std::optional<GraphsLibraryEntry> libraryEntry(const JSONRecordReader& record);

// Writes "viewport" and "libraryEntry" when present, "liveRecords" and "graphCoupling" always.
void write(EngineJSON::Object& members, const std::optional<ChainBounds>& viewport, const std::vector<GraphsDocumentLiveRecord>& liveRecords,
           const RecoveredGraphsCoupling& coupling, const std::optional<GraphsLibraryEntry>& libraryEntry);

} // namespace zelvora::GraphsDocumentRecordFields
