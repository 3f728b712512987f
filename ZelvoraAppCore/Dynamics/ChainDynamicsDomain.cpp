/*
 * Answers questions about a chain held as JSON text and runs its engine calculations as
 * cancellable coroutines. Synchronous questions share a one-graph cache keyed by the exact text,
 * with a lazily computed well-formedness flag beside it; signatures have a cache of their own,
 * which an outside offer can fill. A calculation copies its graph out of the cache, replaces a
 * running one with the same request id and registers under a fresh generation. Progress and
 * cleanup look entries up by id and generation, so late calls from a replaced task have no effect.
 */
#include "Dynamics/ChainDynamicsDomain.hpp"

#include <cstdint>
#include <exception>
#include <unordered_set>

#include "Canvas/ChainCutContours.hpp"
#include "Concurrency/CancellationError.hpp"
#include "Dynamics/ChainDynamicsCatalogSourceData.hpp"
#include "Dynamics/ChainDynamicsEngineMinimizers.hpp"
#include "Dynamics/ChainDynamicsEngineRequests.hpp"
#include "Dynamics/ChainDynamicsError.hpp"
#include "Dynamics/ChainDynamicsFormatting.hpp"
#include "Dynamics/ChainDynamicsPreparation.hpp"
#include "Dynamics/ChainDynamicsRestorationPreparation.hpp"
#include "Dynamics/ChainDynamicsValues.hpp"
#include "Engine/ChainCanonicalCodec.hpp"
#include "Engine/ChainValueConversion.hpp"

namespace zelvora {

ChainDynamicsDomain::ChainDynamicsDomain(OstrelClient client) : client(std::move(client)) {}

// The constructor is private, so std::make_shared could not call it and the object is created with
// new. Shared ownership is required because the calculations use weak_from_this and
// shared_from_this.
std::shared_ptr<ChainDynamicsDomain> ChainDynamicsDomain::make(OstrelClient client) {
  return std::shared_ptr<ChainDynamicsDomain>(new ChainDynamicsDomain(std::move(client)));
}

std::string ChainDynamicsDomain::newRequestID() {
  std::vector<std::uint8_t> bytes = ChainDynamicsEngine::secureRandomBytes(16);
  // Sets the version and variant bits: the high half of byte 6 becomes 4 and the top two bits of
  // byte 8 become 10. For example, 0xC7 turns into 0x47 in byte 6 and into 0x87 in byte 8.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  std::string text;
  text.reserve(36);
  static constexpr char digits[] = "0123456789ABCDEF";
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (at == 4 || at == 6 || at == 8 || at == 10) text.push_back('-');
    text.push_back(digits[bytes[at] >> 4]);
    text.push_back(digits[bytes[at] & 0x0F]);
  }
  return text;
}

std::vector<ChainDynamicsCard> ChainDynamicsDomain::catalogCards() { return ChainDynamicsCatalogSourceData::decodeCards(); }

std::string ChainDynamicsDomain::progressText(std::string_view cardKey, const EngineJSON& progress) {
  return ChainDynamicsPreparation::progressText(cardKey, progress);
}

EngineJSON ChainDynamicsDomain::storedMetadata(std::string_view cardKey, const EngineJSON& value,
                                               const ChainDynamicsInputs& inputs) {
  return ChainDynamicsPreparation::storedMetadata(cardKey, value, inputs);
}

// Graph and signature are handed over as callbacks, so neither is worked out unless the
// preparation code asks for it.
EngineJSON ChainDynamicsDomain::metadataEntry(std::string_view cardKey, const ChainCanvasSnapshot& snapshot,
                                              const ChainDynamicsInputs& inputs, const std::optional<EngineJSON>& result) {
  return ChainDynamicsRestorationPreparation::metadataEntry(cardKey, [&]() -> const ChainGraph& { return cachedGraph(snapshot); }, inputs, result,
                                                            [&] { return graphSignature(cardKey, snapshot); },
                                                            snapshot.graphJSON);
}

EngineJSON ChainDynamicsDomain::cycleConductanceMinimizer(const EngineJSON& value,
                                                          const std::vector<std::string>& shownStateIDs) {
  static constexpr std::string_view unavailable = "Conductance minimizer catalog is unavailable.";
  const EngineJSON decoded = ChainCanonicalCodec::decode(value);
  const std::optional<mpz_class> count = ChainDynamicsValues::bigIntMember(decoded.member("minimizerCount"));
  const EngineJSON* catalog = decoded.member("minimizerCatalog");
  // A count of zero or less has no next rank.
  if (!count || *count <= 0 || catalog == nullptr) throw ChainDynamicsError(std::string(unavailable));
  const std::optional<ChainConductanceCuts> cuts = ChainConductanceCuts::fromCatalog(
      chainValueFromEngineJSON(*catalog), count->get_str(), ChainDynamicsValues::stringList(decoded.member("stateOrder")));
  if (!cuts) throw ChainDynamicsError(std::string(unavailable));
  // The cut on screen decides the current rank; the stored cutRank is used only when the shown
  // states give none.
  std::optional<mpz_class> current;
  if (const std::optional<std::string> shown = cuts->rank(shownStateIDs))
    current = ChainCanonicalCodec::isDecimalIntegerText(*shown);
  if (!current) current = ChainDynamicsValues::bigIntMember(decoded.member("cutRank"));
  if (!current) throw ChainDynamicsError("Select a conductance cut rank before cycling.");
  // Wraps at the end of the catalogue: with a count of 3, rank 1 leads to 2 and rank 2 leads to 3
  // % 3 = 0. The positive count checked above also rules out a division by zero.
  const mpz_class next = (*current + 1) % *count;
  const EngineJSON updated = ChainDynamicsEngine::representativeMinimizer(decoded, *cuts, next.get_str());
  const EngineJSON* representative = updated.member("representativeMinimizer");
  const EngineJSON* stateIDs = representative != nullptr ? representative->member("stateIds") : nullptr;
  return EngineJSON(EngineJSON::Object{
      {"value", ChainCanonicalCodec::encode(updated, true)},
      {"cutStateIDs", stateIDs != nullptr ? *stateIDs : EngineJSON(EngineJSON::Array{})}});
}

const ChainGraph& ChainDynamicsDomain::cachedGraph(const ChainCanvasSnapshot& snapshot) { return cachedGraph(snapshot.graphJSON); }

// Keeps one graph at a time, compared by its whole text. The returned reference points into the
// cache and dangles once a call with other text replaces the entry, so code that suspends must
// copy the graph first.
const ChainGraph& ChainDynamicsDomain::cachedGraph(const std::string& graphJSON) {
  if (!graphCache_ || graphCache_->first != graphJSON) {
    // The flag describes the cached graph, so it is cleared before the replacement. If parsing
    // throws, the old graph stays cached and its flag is worked out again when next asked.
    graphWellFormed_.reset();
    graphCache_.emplace(graphJSON, ChainGraph::fromJSONText(graphJSON));
  }
  return graphCache_->second;
}

// Dereferences the graph cache without a check, so cachedGraph must have succeeded before; the
// answer is about the graph it loaded last.
bool ChainDynamicsDomain::cachedGraphIsWellFormed() {
  if (!graphWellFormed_) graphWellFormed_ = ChainDynamicsPreparation::isWellFormedChain(graphCache_->second);
  return *graphWellFormed_;
}

// Reuses the held signatures while the graph text is identical. On a change of graph, a matching
// offer is taken over, else new signatures are made from the text.
std::string ChainDynamicsDomain::graphSignature(std::string_view cardKey, const ChainCanvasSnapshot& snapshot) {
  if (!signatureCache_ || signatureCache_->graphJSON() != snapshot.graphJSON) {
    if (offeredSignatures_ && offeredSignatures_->graphJSON() == snapshot.graphJSON) {
      signatureCache_ = std::move(offeredSignatures_);
    } else {
      signatureCache_.emplace(snapshot.graphJSON);
    }
    // A moved-from optional still reports a value, so the reset is needed even after the offer was
    // taken. An offer for some other graph is dropped here too.
    offeredSignatures_.reset();
  }
  return signatureCache_->signature(cardKey);
}

std::optional<ChainDynamicsGraphSignatures> ChainDynamicsDomain::heldSignatures(std::string_view graphJSON) const {
  for (const std::optional<ChainDynamicsGraphSignatures>* held : {&signatureCache_, &offeredSignatures_})
    if (*held && (*held)->graphJSON() == graphJSON) return **held;
  return std::nullopt;
}

void ChainDynamicsDomain::offerSignatures(ChainDynamicsGraphSignatures signatures) {
  // Signatures of the graph already signed here would never be taken: they are not kept.
  if (signatureCache_ && signatureCache_->graphJSON() == signatures.graphJSON()) {
    offeredSignatures_.reset();
    return;
  }
  offeredSignatures_ = std::move(signatures);
}

ChainDynamicsValidation ChainDynamicsDomain::validation(std::string_view cardKey, const ChainCanvasSnapshot& snapshot,
                                                        const ChainDynamicsInputs& inputs) {
  return ChainDynamicsPreparation::validation(cardKey, cachedGraph(snapshot), inputs, [this] { return cachedGraphIsWellFormed(); });
}

ChainDynamicsResult ChainDynamicsDomain::makeResult(std::string_view cardKey, const EngineJSON& value,
                                                    const ChainCanvasSnapshot& snapshot,
                                                    const ChainDynamicsInputs& inputs) {
  return ChainDynamicsFormatting::resultRows(cardKey, value, cachedGraph(snapshot), inputs);
}

std::string ChainDynamicsDomain::engineGraph(const ChainCanvasSnapshot& snapshot) {
  return ChainDynamicsPreparation::engineGraph(cachedGraph(snapshot));
}

EngineJSON ChainDynamicsDomain::exactValueURL(std::string_view link, std::string_view fraction) {
  return ChainDynamicsPreparation::exactValueURL(link, fraction);
}

std::string ChainDynamicsDomain::contourPath(const ChainCanvasSnapshot& snapshot,
                                             const std::vector<std::string>& stateIDs) {
  const std::unordered_set<std::string> ids(stateIDs.begin(), stateIDs.end());
  return ChainCutContours::svgPath(ChainCutContours::contours(cachedGraph(snapshot), ids, std::nullopt), true);
}

bool ChainDynamicsDomain::isAnalyzable(const ChainCanvasSnapshot& snapshot) {
  // Called for its side effect: it loads this snapshot's graph, which the flag below is about.
  // Text that does not parse throws instead of giving false.
  cachedGraph(snapshot);
  return cachedGraphIsWellFormed();
}

ChainDynamicsRestoration ChainDynamicsDomain::restoration(std::string_view cardKey, const std::optional<EngineJSON>& entry,
                                                          const ChainCanvasSnapshot& snapshot) {
  return ChainDynamicsRestorationPreparation::restoration(
      cardKey, entry, cachedGraph(snapshot), [&] { return graphSignature(cardKey, snapshot); }, snapshot.graphJSON);
}

std::optional<EngineJSON> ChainDynamicsDomain::restoredValue(std::string_view cardKey, const std::optional<EngineJSON>& entry,
                                                             const ChainCanvasSnapshot& snapshot) {
  return restoration(cardKey, entry, snapshot).value;
}

std::optional<ChainAnalysisData> ChainDynamicsDomain::restoredAnalysis(const ChainCanvasSnapshot& snapshot,
                                                                       const EngineJSON& value,
                                                                       std::string_view stateOrder) {
  return ChainDynamicsRestorationPreparation::restoredAnalysis(cachedGraph(snapshot), value, stateOrder);
}

QCoro::Task<EngineJSON> ChainDynamicsDomain::calculate(std::string requestID, std::string cardKey,
                                                       const ChainCanvasSnapshot& snapshot, ChainDynamicsInputs inputs,
                                                       ProgressHandler progress, std::stop_token stopToken) {
  // This is a plain function, not a coroutine: the graph text is copied into the argument before
  // the call returns, so the snapshot reference need not outlive it.
  return calculateGraph(std::move(requestID), std::move(cardKey), snapshot.graphJSON, std::move(inputs),
                        std::move(progress), std::move(stopToken));
}

QCoro::Task<EngineJSON> ChainDynamicsDomain::calculateGraph(std::string requestID, std::string cardKey,
                                                            std::string graphJSON, ChainDynamicsInputs inputs,
                                                            ProgressHandler progress, std::stop_token stopToken) {
  // The calculation keeps a copy of its own of the chain decoded for the domain's questions (most
  // often just asked, as the analysis asks whether the chain can be analysed); the cached one may
  // be replaced meanwhile.
  ChainGraph chain = cachedGraph(graphJSON);
  // The analysis key skips the card validation. Refused inputs throw before the cancel below, so
  // an earlier calculation under the same id keeps running. Nothing suspends after the graph is
  // loaded, so the flag belongs to this chain.
  if (cardKey != "__analysis" &&
      !ChainDynamicsPreparation::validation(cardKey, chain, inputs, [this] { return cachedGraphIsWellFormed(); }).canCalculate)
    throw ChainDynamicsError("The Dynamics inputs are incomplete or invalid.");
  cancelCalculation(requestID);
  const std::string generation = newRequestID();
  const std::weak_ptr<ChainDynamicsDomain> weak = weak_from_this();
  const SharedTask<EngineJSON> task = SharedTask<EngineJSON>::start(
      [weak, requestID, cardKey, chain = std::move(chain), inputs = std::move(inputs), generation,
       progress = std::move(progress)](std::stop_token token) -> QCoro::Task<EngineJSON> {
        // A strong pointer held for the length of the task keeps the domain alive for the engine.
        // If the domain is gone before the task begins, the task ends as cancelled.
        std::shared_ptr<ChainDynamicsDomain> domain = weak.lock();
        if (!domain) throw CancellationError();
        ProgressHandler guard = [weak, requestID, generation, progress](const EngineJSON& document) {
          if (const auto held = weak.lock()) held->forwardProgress(requestID, generation, progress, document);
        };
        auto calculating = ChainDynamicsEngine::calculate(requestID, cardKey, chain, inputs, std::move(guard), domain,
                                                          token);
        co_return co_await std::move(calculating);
      });
  calculations.insert_or_assign(requestID, Calculation{generation, task});
  // If the caller's token is already stopped, the callback runs at once, inside this constructor.
  // It is removed when the coroutine ends, and a default token never triggers it.
  const std::stop_callback cancelWithCaller(stopToken, [task] { task.cancel(); });

  // The error is kept and rethrown later so that the entry is removed after success, failure and
  // cancellation alike.
  std::exception_ptr failure;
  std::optional<EngineJSON> value;
  try {
    auto ended = task.value();
    value = co_await std::move(ended);
  } catch (...) {
    failure = std::current_exception();
  }
  // The task keeps the domain alive only while it runs: a domain gone meanwhile has no table left.
  if (const auto domain = weak.lock()) domain->finishCalculation(requestID, generation);
  if (failure) std::rethrow_exception(failure);
  co_return std::move(*value);
}

void ChainDynamicsDomain::forwardProgress(std::string_view requestID, std::string_view generation,
                                          const ProgressHandler& progress, const EngineJSON& document) const {
  const auto entry = calculations.find(requestID);
  if (entry == calculations.end() || entry->second.generation != generation || entry->second.task.isCancelled())
    return;
  if (progress) progress(document);
}

// The generation check protects a successor: if request R ran as generation A and was restarted as
// B, the late cleanup of A finds B in the table and leaves it there.
void ChainDynamicsDomain::finishCalculation(std::string_view requestID, std::string_view generation) {
  const auto entry = calculations.find(requestID);
  if (entry != calculations.end() && entry->second.generation == generation) calculations.erase(entry);
}

// The entry is erased at once rather than when the task ends, so forwardProgress drops later
// reports. The waiting coroutine has its own handle on the task and still receives the outcome. An
// unknown id is ignored.
void ChainDynamicsDomain::cancelCalculation(std::string_view requestID) {
  const auto entry = calculations.find(requestID);
  if (entry == calculations.end()) return;
  entry->second.task.cancel();
  calculations.erase(entry);
}

// The retained profile and its signature are dropped as a pair, since the signature says which
// chain the profile is for. The graph and signature caches stay, as they are keyed by the graph
// text alone.
void ChainDynamicsDomain::resetCalculations() {
  for (const auto& [requestID, calculation] : calculations) calculation.task.cancel();
  calculations.clear();
  profileSignature.reset();
  retainedProfile.reset();
}

// A fresh id for each call keeps one analysis from cancelling another, as calculateGraph cancels
// whatever runs under the same id.
QCoro::Task<EngineJSON> ChainDynamicsDomain::analyze(const ChainCanvasSnapshot& snapshot, std::stop_token stopToken) {
  return calculate(newRequestID(), "__analysis", snapshot, ChainDynamicsInputs{}, [](const EngineJSON&) {},
                   std::move(stopToken));
}

QCoro::Task<EngineJSON> ChainDynamicsDomain::simulationTheory(const ChainCanvasSnapshot& snapshot,
                                                              EngineJSON endCondition, std::stop_token stopToken) {
  return simulationTheoryOfGraph(snapshot.graphJSON, std::move(endCondition), std::move(stopToken));
}

QCoro::Task<EngineJSON> ChainDynamicsDomain::simulationTheoryOfGraph(std::string graphJSON, EngineJSON endCondition,
                                                                     std::stop_token stopToken) {
  ChainGraph chain = ChainGraph::fromJSONText(graphJSON);
  // shared_from_this hands over a strong pointer, unlike the weak one in calculateGraph. As no
  // entry is made in `calculations` here, the stop token is what cancels this work.
  auto theorising = ChainDynamicsEngine::simulationTheory(std::move(chain), std::move(endCondition), newRequestID(),
                                                          shared_from_this(), std::move(stopToken));
  co_return co_await std::move(theorising);
}

} // namespace zelvora
