/*
 * Turns a parsed worker request into a response document, running the named operation through the
 * compatibility dispatcher. A request passes a fixed series of checks, the first failing one
 * choosing the error code; then its arguments are decoded, the request is released, and the
 * operation runs inside a try block that turns what it throws into an outcome. Two constant tables
 * steer this: one maps protocol names to dispatcher names, the other says where a progress
 * callback goes. The capabilities document is built from the same tables, so it lists the names
 * the lookup accepts. Response documents are built with the caller's allocator, which must outlive
 * them.
 */
#include "worker/worker_api.hpp"

#include <algorithm>
#include <exception>
#include <iterator>
#include <new>

#include "compatibility/callback_runtime.hpp"
#include "compatibility/compat_dispatch.hpp"
#include "compatibility/compat_error.hpp"

namespace Worker_api {

using Json_text::value;

// Built on first use and constant afterwards, so pointers to its rows stay valid for the whole
// run. The second name can't be derived from the first by a rule: "spectral.defaultMaxSweeps" runs
// DEFAULT_MAX_SWEEPS, while "matrix.evolveRationalDistribution" keeps its last part. Row order is
// visible to clients, because the capabilities document lists the names in this order.
const std::vector<operation>& operations() {
  static const std::vector<operation> table = {
      {"analysis.aggregateStartingDistributionValues", "MarkovChainAnalysis.aggregateStartingDistributionValues"},
      {"analysis.analyzeChain", "MarkovChainAnalysis.analyzeChain"},
      {"analysis.analyzeConductance", "MarkovChainAnalysis.analyzeConductance"},
      {"analysis.analyzeCommuteTime", "MarkovChainAnalysis.analyzeCommuteTime"},
      {"analysis.analyzeCoalescenceTime", "MarkovChainAnalysis.analyzeCoalescenceTime"},
      {"analysis.analyzeCoverTimes", "MarkovChainAnalysis.analyzeCoverTimes"},
      {"analysis.analyzeEntropyRate", "MarkovChainAnalysis.analyzeEntropyRate"},
      {"analysis.analyzeEdgeCoverTimes", "MarkovChainAnalysis.analyzeEdgeCoverTimes"},
      {"analysis.analyzeExpectedVisitCounts", "MarkovChainAnalysis.analyzeExpectedVisitCounts"},
      {"analysis.analyzeExpectedVisits", "MarkovChainAnalysis.analyzeExpectedVisits"},
      {"analysis.analyzeFirstPassageDistributions", "MarkovChainAnalysis.analyzeFirstPassageDistributions"},
      {"analysis.analyzeHittingTimes", "MarkovChainAnalysis.analyzeHittingTimes"},
      {"analysis.analyzeKemenyConstant", "MarkovChainAnalysis.analyzeKemenyConstant"},
      {"analysis.analyzeMixingProfile", "MarkovChainAnalysis.analyzeMixingProfile"},
      {"analysis.analyzeMixingTime", "MarkovChainAnalysis.analyzeMixingTime"},
      {"analysis.analyzePositiveReturnDistributions", "MarkovChainAnalysis.analyzePositiveReturnDistributions"},
      {"analysis.analyzeSpectralGap", "MarkovChainAnalysis.analyzeSpectralGap"},
      {"analysis.analyzeSplittingProbabilities", "MarkovChainAnalysis.analyzeSplittingProbabilities"},
      {"analysis.analyzeStationaryDecomposition", "MarkovChainAnalysis.analyzeStationaryDecomposition"},
      {"analysis.buildTransitionMatrix", "MarkovChainAnalysis.buildTransitionMatrix"},
      {"analysis.buildStructuralProfile", "MarkovChainAnalysis.buildStructuralProfile"},
      {"analysis.compactNearbyRationalExpression", "MarkovChainAnalysis.compactNearbyRationalExpression"},
      {"analysis.compactPrimeFactorDenominator", "MarkovChainAnalysis.compactPrimeFactorDenominator"},
      {"analysis.compactPrimePowerDenominator", "MarkovChainAnalysis.compactPrimePowerDenominator"},
      {"analysis.compactReciprocalPrimePower", "MarkovChainAnalysis.compactReciprocalPrimePower"},
      {"analysis.compareStateNames", "MarkovChainAnalysis.compareStateNames"},
      {"analysis.effectiveEdgeWeightRational", "MarkovChainAnalysis.effectiveEdgeWeightRational"},
      {"analysis.evolveStartingDistribution", "MarkovChainAnalysis.evolveStartingDistribution"},
      {"analysis.advanceRationalDistribution", "MarkovChainAnalysis.advanceRationalDistribution"},
      {"analysis.extractStartingDistribution", "MarkovChainAnalysis.extractStartingDistribution"},
      {"analysis.groupStationaryDistribution", "MarkovChainAnalysis.groupStationaryDistribution"},
      {"analysis.invalidProbabilityNodes", "MarkovChainAnalysis.invalidProbabilityNodes"},
      {"analysis.normalizeStartingDistribution", "MarkovChainAnalysis.normalizeStartingDistribution"},
      {"analysis.outgoingProbabilitySum", "MarkovChainAnalysis.outgoingProbabilitySum"},
      {"analysis.powerRationalMatrix", "MarkovChainAnalysis.powerRationalMatrix"},
      {"analysis.rationalRoundsToZeroAtDecimalPlaces", "MarkovChainAnalysis.rationalRoundsToZeroAtDecimalPlaces"},
      {"analysis.rationalScientificNotationParts", "MarkovChainAnalysis.rationalScientificNotationParts"},
      {"analysis.totalVariationDistance", "MarkovChainAnalysis.totalVariationDistance"},
      {"analysis.zeroProbabilityEdgeGroups", "MarkovChainAnalysis.zeroProbabilityEdgeGroups"},
      {"weights.addRational", "ChainWeights.addRational"},
      {"weights.compareRational", "ChainWeights.compareRational"},
      {"weights.formatWeightLabel", "ChainWeights.formatWeightLabel"},
      {"weights.isProbabilityRational", "ChainWeights.isProbabilityRational"},
      {"weights.makeRational", "ChainWeights.makeRational"},
      {"weights.multiplyRational", "ChainWeights.multiplyRational"},
      {"weights.parseWeight", "ChainWeights.parseWeight"},
      {"weights.rationalEqualsOne", "ChainWeights.rationalEqualsOne"},
      {"weights.rationalToNumber", "ChainWeights.rationalToNumber"},
      {"weights.rationalToWeightText", "ChainWeights.rationalToWeightText"},
      {"weights.sumRationals", "ChainWeights.sumRationals"},
      {"matrix.evolveRationalDistribution", "MarkovChainMatrix.evolveRationalDistribution"},
      {"linearSystem.solveRationalLinearSystem", "MarkovChainLinearSystem.solveRationalLinearSystem"},
      {"spectral.defaultMaxSweeps", "MarkovChainSpectral.DEFAULT_MAX_SWEEPS"},
      {"spectral.defaultTolerances", "MarkovChainSpectral.DEFAULT_TOLERANCES"},
      {"spectral.decomposeSymmetricMatrix", "MarkovChainSpectral.decomposeSymmetricMatrix"},
      {"archetypes.maxHypercubeStates", "MarkovChainArchetypes.MAX_HYPERCUBE_STATES"},
      {"archetypes.recognizeChainArchetypes", "MarkovChainArchetypes.recognizeChainArchetypes"},
  };
  return table;
}

// Each name must also stand in `operations()`: `execute_json` looks there first, so a row found
// only here would be advertised as supporting progress but answered with unknown_operation.
const std::vector<progress_place>& progress_operations() {
  static const std::vector<progress_place> table = {
      {"analysis.analyzeConductance", 1, {"onProgress"}},
      {"analysis.powerRationalMatrix", 2, {}},
      {"analysis.analyzeMixingTime", 2, {"onProgress"}},
  };
  return table;
}

// Compares whole protocol names, so a dispatcher name such as "MarkovChainAnalysis.analyzeChain"
// gives false, as does an unknown one. The signature fits
// `Streamed_request::graph_argument_filter`, so the function can serve directly as that filter.
bool takes_graph_argument(std::string_view worker_operation) {
  static constexpr std::string_view taking[] = {
      "analysis.analyzeChain",          "analysis.analyzeHittingTimes",          "analysis.analyzeKemenyConstant",
      "analysis.analyzeMixingTime",     "analysis.analyzeStationaryDecomposition",
  };
  return std::find(std::begin(taking), std::end(taking), worker_operation) != std::end(taking);
}

// A missing field and one of another type both give nothing, so callers report them alike. The
// text is copied with its explicit length, which keeps embedded zero bytes and lets the result
// outlive the document.
std::optional<std::string> string_field(std::string_view name, const value& document) {
  const value* field = Json_text::field(document, name);
  if (field == nullptr || !field->IsString()) return std::nullopt;
  return std::string(field->GetString(), field->GetStringLength());
}

// Folds an empty text into an absent one, so that one test covers both and an empty id is echoed
// as null, not as "".
std::optional<std::string> nonempty(std::optional<std::string> text) {
  if (text && text->empty()) return std::nullopt;
  return text;
}

// All five members are written whatever the outcome; an unknown id or operation becomes null
// instead of being left out. AddMember moves from the values it is given, so `outcome` is empty
// after its line.
value response(const std::optional<std::string>& request_id, const std::optional<std::string>& operation,
               value outcome, Json_text::allocator& a) {
  auto optional_text = [&](const std::optional<std::string>& s) {
    return s ? Json_text::string(*s, a) : value(rapidjson::kNullType);
  };
  value out(rapidjson::kObjectType);
  out.AddMember("protocol", Json_text::string(protocol, a), a);
  out.AddMember("kind", "response", a);
  out.AddMember("requestId", optional_text(request_id), a);
  out.AddMember("operation", optional_text(operation), a);
  out.AddMember("outcome", outcome, a);
  return out;
}

// For requests that were refused and for internal failures; an error raised by the operation
// itself is reported as "threw" instead. In `execute_json` the returned document converts to an
// `answer` without a returned value.
value failed(const std::optional<std::string>& request_id, const std::optional<std::string>& operation,
             std::string_view code, std::string_view message, Json_text::allocator& a) {
  value error(rapidjson::kObjectType);
  error.AddMember("code", Json_text::string(code, a), a);
  error.AddMember("message", Json_text::string(message, a), a);
  value outcome(rapidjson::kObjectType);
  outcome.AddMember("kind", "failed", a);
  outcome.AddMember("error", error, a);
  return response(request_id, operation, std::move(outcome), a);
}

answer execute_json(const progress_function* progress, const value& request, Json_text::allocator& a,
                    const std::function<void()>& release, std::optional<std::vector<Canonical_value::t>> decoded) {
  // Both are read before any check so that each refusal below can echo whatever was readable. They
  // are own copies, which the code after `release` depends on.
  auto request_id = nonempty(string_field("requestId", request));
  auto operation = nonempty(string_field("operation", request));
  if (!request.IsObject()) {
    return failed(std::nullopt, std::nullopt, "invalid_request", "Worker request must be an object.", a);
  }
  // An absent field compares unequal to any string, so a missing protocol and a wrong one get the
  // same answer; the same holds for the kind below.
  if (string_field("protocol", request) != std::string(protocol)) {
    return failed(request_id, operation, "unsupported_protocol",
                  "Worker request protocol must be " + std::string(protocol) + ".", a);
  }
  if (string_field("kind", request) != std::string("execute")) {
    return failed(request_id, operation, "invalid_request_kind", "Worker request kind must be execute.", a);
  }
  // Checked after protocol and kind, so a request lacking its id and naming another protocol is
  // answered with unsupported_protocol and a null requestId.
  if (!request_id) {
    return failed(std::nullopt, operation, "invalid_request_id", "Worker requestId must be a nonempty string.", a);
  }
  if (!operation) {
    return failed(request_id, std::nullopt, "invalid_operation", "Worker operation must be a nonempty string.", a);
  }
  const Worker_api::operation* entry = nullptr;
  for (const auto& row : operations()) {
    if (row.worker == *operation) {
      entry = &row;
      break;
    }
  }
  if (entry == nullptr) {
    return failed(request_id, operation, "unknown_operation", "Unknown worker operation: " + *operation, a);
  }
  // Required even when `decoded` is given; the envelope of a streamed request passes because it
  // keeps an empty array.
  const value* arguments_json = Json_text::field(request, "arguments");
  if (arguments_json == nullptr || !arguments_json->IsArray()) {
    return failed(request_id, operation, "invalid_arguments", "Worker arguments must be an array of canonical values.",
                  a);
  }
  Compat_dispatch::arguments arguments;
  // The loop below runs in this case too and appends whatever the array holds, so `decoded` must
  // come with an empty one. With three decoded arguments and an empty array, exactly those three
  // reach the dispatcher.
  if (decoded) arguments = std::move(*decoded);
  for (const value& item : arguments_json->GetArray()) {
    // The first undecodable item ends the request: the operation doesn't run and `release` isn't
    // called.
    auto read = Canonical_value::of_json(item);
    if (!read) return failed(request_id, operation, "invalid_arguments", read.error(), a);
    arguments.push_back(std::move(read).value());
  }
  // From here on neither `request` nor `arguments_json` may be touched. What is still needed lives
  // elsewhere: the id and operation are copies and `entry` points into the static table. The
  // allocator `a` must survive this call, since the response is built with it.
  if (release) release();

  try {
    Callback_runtime::t runtime;
    if (progress != nullptr) {
      const progress_place* place = nullptr;
      for (const auto& row : progress_operations()) {
        if (row.worker == *operation) { place = &row; break; }
      }
      // Refused inside the try block, so the caller still gets an answer. The call must not
      // return, because `place` is dereferenced next.
      if (place == nullptr) Compat_error::raise_range("Worker operation does not support progress: " + *operation);
      // Copied so that the callback owns its function and doesn't depend on the caller's pointer.
      progress_function forward = *progress;
      runtime = Callback_runtime::create_with_callback(
          {}, place->argument_index, place->property_path,
          [forward](const std::vector<Canonical_value::t>& values) -> Canonical_value::t {
            // Only a call with exactly one value is forwarded; one with none or several is
            // dropped. The operation receives null either way.
            if (values.size() == 1) forward(values[0]);
            return Canonical_value::Null{};
          });
    }
    Canonical_value::t result =
        Compat_dispatch::invoke(runtime, std::string(entry->compatibility), std::move(arguments));
    value outcome(rapidjson::kObjectType);
    outcome.AddMember("kind", "returned", a);
    // Stands in for the result, which travels beside the document in `answer::returned`.
    outcome.AddMember("value", value(rapidjson::kNullType), a);
    return {response(request_id, operation, std::move(outcome), a), std::move(result)};
  } catch (const Compat_error::Raised& raised) {
    // An error of the operation itself is a regular outcome with its own kind, so that the client
    // can tell it from a failure of the worker.
    value outcome(rapidjson::kObjectType);
    outcome.AddMember("kind", "threw", a);
    outcome.AddMember("error", Compat_error::to_json(raised.error, a), a);
    return response(request_id, operation, std::move(outcome), a);
  } catch (const std::bad_alloc&) {
    // Must stand before the std::exception handler, which would otherwise catch it, as bad_alloc
    // derives from that class.
    return failed(request_id, operation, "worker_internal_error", "Internal failure: out of memory", a);
  } catch (const std::exception& e) {
    return failed(request_id, operation, "worker_internal_error", std::string("Internal failure: ") + e.what(), a);
  } catch (...) {
    // Catches thrown values that don't derive from std::exception, which carry no message to pass
    // on.
    return failed(request_id, operation, "worker_internal_error", "Internal failure: unknown exception", a);
  }
}

// Needs no request. Each array is filled before it is added, since AddMember moves it into the
// document and leaves the local value null.
value capabilities_json(Json_text::allocator& a) {
  value out(rapidjson::kObjectType);
  out.AddMember("protocol", Json_text::string(protocol, a), a);
  out.AddMember("kind", "capabilities", a);
  out.AddMember("implementationStage", 9, a);
  value names(rapidjson::kArrayType);
  for (const auto& row : operations()) names.PushBack(Json_text::string(row.worker, a), a);
  out.AddMember("operations", names, a);
  value progress(rapidjson::kArrayType);
  // Lists names only; the argument index and property path of the callback stay internal.
  for (const auto& row : progress_operations()) progress.PushBack(Json_text::string(row.worker, a), a);
  out.AddMember("progressOperations", progress, a);
  out.AddMember("transport", "canonical-json", a);
  out.AddMember("requestCancellation", false, a);
  out.AddMember("cancellation", "terminate-worker", a);
  return out;
}

}  // namespace Worker_api
