#pragma once

#include <string>
#include <string_view>

#include "Engine/EngineJSON.hpp"

namespace zelvora {

// The rewritings and readers of experiment records: cohort specifications, stored records and
// the normalised forms a cohort key is written from.

// The normalised run specification that identifies a cohort: {kind, start, endCondition} with
// the distribution entries normalised and sorted and each end-condition set sorted by UTF-16
// code units. Throws NativeSimulationError for a specification without a supported kind.
EngineJSON cohortSpecification(const EngineJSON& specification);

// A stored record ("cohort", "run" or "session") with its canonical members decoded and its raw
// members kept. Null stays null; any other value that is not an object throws
// NativeSimulationError "The saved experiment checkpoint is invalid.".
EngineJSON decodedExperimentRecord(const EngineJSON& record, std::string_view kind);

// The decimal text of a stored seed value; throws NativeSimulationError.
std::string experimentSeedText(const EngineJSON* value);

// The canonical tagged form of a plain value, object fields sorted (numerator before
// denominator in a fraction).
EngineJSON canonicalizedValue(const EngineJSON& value);
// Every tagged bigint becomes {"$bigint": value}.
EngineJSON bigintKeyForm(const EngineJSON& value);
// Every tagged rational becomes {numerator, denominator} of tagged bigints.
EngineJSON rationalComponentsForm(const EngineJSON& value);
// One starting-distribution entry as a cohort specification holds it.
EngineJSON normalizedDistributionEntry(const EngineJSON* entry);
// The order of distribution entries: their state ids compared for the locale "en_US".
bool distributionEntryPrecedes(const EngineJSON& lhs, const EngineJSON& rhs);

} // namespace zelvora
