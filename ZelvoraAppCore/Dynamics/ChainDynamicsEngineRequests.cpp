/*
 * Runs the calculations of the Dynamics cards through the engine client, as coroutines, and
 * returns canonical JSON. calculate turns a card key and its inputs into a main request plus any
 * follow-up, while simulationTheory turns a simulation's end condition into one display value.
 * Apart from cover times, both send through execute, which encodes, waits, decodes and translates
 * engine failures. The shared state is the domain: it holds the client and one structural profile,
 * valid only for the chain signature stored beside it. Stop requests are checked again after
 * waits, because the domain or the caller may have moved on meanwhile.
 */
#include "Dynamics/ChainDynamicsEngineRequests.hpp"

#include <charconv>
#include <cstdint>
#include <utility>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include "Concurrency/FutureFinished.hpp"

#include "Concurrency/CancellationError.hpp"
#include "Concurrency/FutureResult.hpp"
#include "Concurrency/PoolWork.hpp"
#include "Dynamics/ChainDynamicsDomain.hpp"
#include "Dynamics/ChainDynamicsEngine.hpp"
#include "Dynamics/ChainDynamicsEngineMinimizers.hpp"
#include "Dynamics/ChainDynamicsError.hpp"
#include "Dynamics/ChainDynamicsPreparation.hpp"
#include "Dynamics/ChainDynamicsValues.hpp"
#include "Engine/ChainCanonicalCodec.hpp"
#include "Engine/EngineClientError.hpp"
#include "Engine/EngineFailureText.hpp"
#include "ExactValues/ToFixedString.hpp"

namespace zelvora::ChainDynamicsEngine {

namespace {

// The version a profile must carry before calculate passes it as a positional argument.
constexpr std::string_view profileVersion = "zelvora-structural-profile/v1";

constexpr std::string_view unavailable = "Unavailable";
constexpr std::string_view infinity = "∞";

EngineJSON canonicalString(std::string_view text) { return ChainCanonicalCodec::encode(EngineJSON(text), true); }

constexpr std::string_view profileOperation = "analysis.buildStructuralProfile";
constexpr std::string_view kemenyOperation = "analysis.analyzeKemenyConstant";
constexpr std::string_view splittingOperation = "analysis.analyzeSplittingProbabilities";
constexpr std::string_view hittingOperation = "analysis.analyzeHittingTimes";
constexpr std::string_view chainOperation = "analysis.analyzeChain";
constexpr std::string_view distributionOperation = "analysis.evolveStartingDistribution";
constexpr std::string_view mixingOperation = "analysis.analyzeMixingTime";
constexpr std::string_view conductanceOperation = "analysis.analyzeConductance";
constexpr std::string_view spectralOperation = "analysis.analyzeSpectralGap";
constexpr std::string_view coalescenceOperation = "analysis.analyzeCoalescenceTime";
constexpr std::string_view commuteOperation = "analysis.analyzeCommuteTime";
constexpr std::string_view incompleteInputsMessage = "The Dynamics inputs are incomplete or invalid.";
// A std::string rather than a view, because calculate joins it to the card key with +.
const std::string unknownCardMessage = "Unknown Dynamics card: ";
// Added to the card's request ID for its secondary requests, so "r1" sends its profile request as
// "r1:profile" and the two can be told apart.
constexpr std::string_view profileSuffix = ":profile";
constexpr std::string_view commuteSuffix = ":commute";

EngineJSON minimizerOptions() { return EngineJSON(EngineJSON::Object{{"includeMinimizers", EngineJSON(true)}}); }

// Cancellation is cooperative: this acts only where it is called. Encoding or decoding already
// running on the pool gets no stop token and runs to its end, after which the check drops its
// result.
void throwIfStopped(const std::stop_token& stopToken) {
  if (stopToken.stop_requested()) throw CancellationError();
}

std::string failureMessage(const EngineJSON& detail) {
  return EngineFailureText::engineMessage(detail).value_or(std::string(genericFailureMessage));
}

EngineJSON stringArray(const std::vector<std::string>& ids) {
  EngineJSON::Array array;
  array.reserve(ids.size());
  for (const std::string& id : ids) array.emplace_back(id);
  return EngineJSON(std::move(array));
}

// The seen set starts empty on each call, so filtering one list has no effect on the next; sets A
// and B of the splitting card are filtered independently.
std::vector<std::string> filtered(const std::vector<std::string>& ids, const StateIDSet& known) {
  StateIDSet seen;
  return knownStateIDs(ids, known, seen);
}

// Reads the whole text as a decimal step count, or gives 0. std::from_chars accepts no leading
// plus sign, so one is removed first: "+12" gives 12. "12a" stops before the end, and a number
// beyond 64 bits reports an error, so both give 0, as does empty text.
std::int64_t stepCount(const std::string& text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::int64_t steps = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), steps);
  return error == std::errc() && end == digits.data() + digits.size() && !digits.empty() ? steps : 0;
}

EngineJSON localEscapeEntry(bool useStartingDistribution) {
  return EngineJSON(EngineJSON::Object{
      {"status", EngineJSON("infinite")},
      {"reason", EngineJSON("no_exit_states")},
      {"escapeExplanation",
       EngineJSON(useStartingDistribution
                      ? "The starting distribution assigns nonzero probability to states from which the chain cannot "
                        "leave S."
                      : "The chain cannot leave S from this starting state.")}});
}

// Builds the answer in the shape of a hitting-times response, so a reader of "hittingTimes" and
// "startHittingTime" needs no special case for it. The same infinite entry serves every node, and
// the start entry is present only when a starting distribution is used.
EngineJSON localEscapeResult(const ChainGraph& chain, bool useStartingDistribution) {
  const EngineJSON entry = localEscapeEntry(useStartingDistribution);
  EngineJSON::Array hittingTimes;
  for (const ChainNode& node : chain.nodes) hittingTimes.push_back(entryWithStateID(node, entry));
  EngineJSON::Object result{{"ok", EngineJSON(true)}, {"hittingTimes", EngineJSON(std::move(hittingTimes))}};
  if (useStartingDistribution) result.emplace("startHittingTime", entry);
  return EngineJSON(std::move(result));
}

// Requests of fewer values than this are encoded and decoded on the GUI thread.
constexpr std::size_t offPoolValueLimit = 2048;

// Whether the values hold fewer than `remaining` values in all, themselves and every member and
// element; counts down `remaining` and stops at zero, so a large value costs no more than that.
bool holdsFewerValues(const std::vector<EngineJSON>& values, std::size_t& remaining);

// The budget is shared by the whole walk, being passed by reference through both overloads. With 3
// remaining, an array of two numbers takes one for itself and one for each element, reaches 0 and
// still returns true; a fourth value would find 0 and return false, which ends the walk at once.
bool holdsFewerValues(const EngineJSON& value, std::size_t& remaining) {
  if (remaining == 0) return false;
  --remaining;
  if (const EngineJSON::Array* elements = value.arrayPayload()) return holdsFewerValues(*elements, remaining);
  if (const EngineJSON::Object* members = value.objectPayload()) {
    for (const auto& [key, member] : *members)
      if (!holdsFewerValues(member, remaining)) return false;
  }
  return true;
}

bool holdsFewerValues(const std::vector<EngineJSON>& values, std::size_t& remaining) {
  for (const EngineJSON& value : values)
    if (!holdsFewerValues(value, remaining)) return false;
  return true;
}

std::vector<EngineJSON> canonicalArguments(const std::vector<EngineJSON>& arguments) {
  std::vector<EngineJSON> encoded;
  encoded.reserve(arguments.size());
  for (const EngineJSON& argument : arguments) encoded.push_back(ChainCanonicalCodec::encode(argument, true));
  return encoded;
}

EngineJSON undefinedPlaceholder() { return EngineJSON(EngineJSON::Object{{"$type", EngineJSON("undefined")}}); }

// Reduces a mixing answer to a fixed set of members and drops the others. A missing "ok" or
// "error" becomes null, while a missing status, time or step limit becomes the undefined marker,
// so absence stays distinct from a null the engine sent. "obstructions" is left out altogether
// when absent.
EngineJSON mixingShape(const EngineJSON& result) {
  const auto memberOr = [&](std::string_view key, EngineJSON fallback) {
    const EngineJSON* member = result.member(key);
    return member != nullptr ? *member : fallback;
  };
  EngineJSON::Object shaped{{"ok", memberOr("ok", EngineJSON(nullptr))},
                            {"error", memberOr("error", EngineJSON(nullptr))},
                            {"status", memberOr("status", undefinedPlaceholder())},
                            {"mixingTime", memberOr("mixingTime", undefinedPlaceholder())},
                            {"maxSteps", memberOr("maxSteps", undefinedPlaceholder())}};
  if (const EngineJSON* obstructions = result.member("obstructions")) shaped.emplace("obstructions", *obstructions);
  return EngineJSON(std::move(shaped));
}

EngineJSON profileArgument(const EngineJSON& profile) {
  return EngineJSON(EngineJSON::Object{{"structuralProfile", profile}});
}

// The display value, before its canonical encoding.
EngineJSON displayValue(const EngineJSON& result, const EngineJSON* entry) {
  // Only a boolean true counts as success; a missing or non-boolean "ok" shows as unavailable even
  // if an entry was found.
  const EngineJSON* ok = result.member("ok");
  if (ok == nullptr || ok->boolPayload() == nullptr || !*ok->boolPayload()) return EngineJSON(unavailable);
  if (entry == nullptr) return EngineJSON(unavailable);
  const EngineJSON::Object* members = entry->objectPayload();
  const std::string status = members != nullptr && !members->empty() ? ChainDynamicsValues::text(entry->member("status")) : "";
  if (status == "estimated") {
    // An estimated entry whose estimate can't be read falls through to the exact "value" below
    // instead of giving up here.
    if (const std::optional<double> estimate = ChainDynamicsValues::doubleMember(entry->member("estimate")))
      return EngineJSON(EngineJSON::Object{{"text", EngineJSON("≈ " + toFixedString(*estimate, 3))},
                                           {"estimated", EngineJSON(true)}});
  }
  if (status == "precomputed") {
    const EngineJSON* decimalText = entry->member("decimalText");
    return decimalText != nullptr ? *decimalText : EngineJSON(unavailable);
  }
  if (status == "infinite") return EngineJSON(infinity);
  const std::optional<ExactRational> value = ChainDynamicsValues::rationalMember(entry->member("value"));
  if (!value) return EngineJSON(unavailable);
  const double approximation = value->doubleValue();
  // An integer needs no approximation, and a ratio whose double is not finite has none worth
  // showing, so both appear as exact text alone.
  if (value->denominator() == 1 || !std::isfinite(approximation)) return EngineJSON(value->description());
  // The absolute value keeps the minus sign out of the digit count: -7 counts as one digit.
  const std::size_t numeratorDigits = mpz_class(abs(value->numerator())).get_str().size();
  const std::size_t denominatorDigits = value->denominator().get_str().size();
  // Up to 50 digits on both sides, the exact text comes first with the approximation after it: 7/3
  // has one digit each and qualifies. If either side has 51 or more, only the approximation is
  // shown, with the larger precision argument 3.
  if (std::max(numeratorDigits, denominatorDigits) < 51)
    return EngineJSON(value->description() + " ≈ " + toFixedString(approximation, 2));
  return EngineJSON("≈ " + toFixedString(approximation, 3));
}

} // namespace

// Sends one operation and returns its decoded result. The parameters are taken by value because
// the coroutine is suspended while the caller goes on, and its frame must own what it uses later.
// An engine failure comes out as ChainDynamicsError; other client errors pass through unchanged.
QCoro::Task<EngineJSON> execute(std::shared_ptr<ChainDynamicsDomain> domain, std::string operation,
                                std::vector<EngineJSON> arguments, std::string requestID,
                                EngineProgressHandler progress, std::stop_token stopToken) {
  // Copied before the first wait, so the request keeps to one client even if the domain's member
  // changes meanwhile.
  const OstrelClient client = domain->client;
  // The arguments hold the whole chain and often its structural profile: at a few hundred states
  // their canonical form, and that of the result, take tens of milliseconds, so a large request
  // is encoded and its result decoded on the pool while the window goes on drawing. A small one
  // is not worth the extra turns.
  std::size_t smallRequestValues = offPoolValueLimit;
  // The size of the arguments decides for both directions: a small request has its answer decoded
  // in place, however large that answer is.
  const bool onPool = !holdsFewerValues(arguments, smallRequestValues);
  std::vector<EngineJSON> encoded;
  if (onPool) {
    // The task takes the arguments over by move, so the pool thread shares nothing with this
    // coroutine. After this line `arguments` must not be read again.
    QFuture<std::vector<EngineJSON>> encoding =
        runOnPool(*QThreadPool::globalInstance(), [arguments = std::move(arguments)] { return canonicalArguments(arguments); });
    auto taking = takeResult(std::move(encoding));
    encoded = co_await std::move(taking);
    throwIfStopped(stopToken);
  } else {
    encoded = canonicalArguments(arguments);
  }
  // The client reads the outcome itself; its engine failure carries the error document.
  std::optional<EngineJSON> failure;
  std::optional<OstrelResponse> response;
  try {
    auto executing = client.execute(std::move(operation), std::move(encoded), std::move(requestID),
                                    std::move(progress), stopToken);
    response = co_await std::move(executing);
  } catch (const EngineClientError& error) {
    const auto* engineFailure = error.as<EngineClientError::EngineFailure>();
    if (engineFailure == nullptr) throw;
    // Kept instead of thrown here so that the stop check runs first: a request that was stopped
    // and also failed in the engine ends as cancelled, not with an error message.
    failure = engineFailure->detail;
  }
  throwIfStopped(stopToken);
  if (failure) throw ChainDynamicsError(failureMessage(*failure));
  // The response is set here: leaving the try block without one either rethrew or filled
  // `failure`, which has just been thrown.
  if (!onPool) co_return ChainCanonicalCodec::decode(response->value);
  QFuture<EngineJSON> decoding = runOnPool(*QThreadPool::globalInstance(), [value = std::move(response->value)] {
    return ChainCanonicalCodec::decode(value);
  });
  auto taking = takeResult(std::move(decoding));
  EngineJSON decoded = co_await std::move(taking);
  throwIfStopped(stopToken);
  co_return decoded;
}

// The queued call runs the handler on the application object's thread in a later turn of its event
// loop, never inside the caller. That is why the value and the handler are stored in the lambda:
// the caller's own copies may be gone by then.
void forwardProgress(const EngineJSON& value, ProgressHandler handler) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [value, handler = std::move(handler)] { handler(value); }, Qt::QueuedConnection);
}

// Returns the retained profile when the chain's signature is unchanged, otherwise asks the engine
// for one and keeps it. A failed request retains nothing, so the next call with the same chain
// tries again.
QCoro::Task<EngineJSON> buildStructuralProfile(std::shared_ptr<ChainDynamicsDomain> domain, ChainGraph chain,
                                               std::string requestID, std::stop_token stopToken) {
  const std::string signature = ChainDynamicsPreparation::structuralSignature(chain);
  if (domain->profileSignature == signature) {
    if (domain->retainedProfile) co_return *domain->retainedProfile;
  } else {
    // Signature and profile change together; recording the new signature while keeping the old
    // profile would hand one chain's profile to another.
    domain->profileSignature = signature;
    domain->retainedProfile.reset();
  }
  std::vector<EngineJSON> arguments{ChainDynamicsValues::graphArgument(chain)};
  std::string profileID = requestID + std::string(profileSuffix);
  auto executing = execute(domain, std::string(profileOperation), std::move(arguments),
                           std::move(profileID), {}, stopToken);
  EngineJSON profile = co_await std::move(executing);
  // Another chain may have taken over the domain during the wait. The profile is still returned to
  // this caller, but storing it then would pair it with the wrong signature.
  if (domain->profileSignature == signature && !stopToken.stop_requested()) domain->retainedProfile = profile;
  co_return profile;
}

// Works in a fixed order: obtain a profile where the card uses one, choose the operation and its
// arguments, send, then add what the card needs on top, such as the commute time or the
// representative cut. The request ID goes unchanged to the main request.
QCoro::Task<EngineJSON> calculate(std::string requestID, std::string cardKey, ChainGraph chain,
                                  ChainDynamicsInputs inputs, ProgressHandler progress,
                                  std::shared_ptr<ChainDynamicsDomain> domain, std::stop_token stopToken) {
  const std::string kind = ChainDynamicsValues::calculatorCardKey(cardKey);
  const EngineJSON graph = ChainDynamicsValues::graphArgument(chain);
  const std::string signature = ChainDynamicsPreparation::structuralSignature(chain);
  // Must come before `retainedProfile` is read below, or the profile of the previous chain would
  // be sent along with this one.
  if (domain->profileSignature != signature) {
    domain->profileSignature = signature;
    domain->retainedProfile.reset();
  }
  const std::vector<std::string> ids = stateIDs(chain.nodes);
  const StateIDSet known(ids.begin(), ids.end());
  // Escaping a set that holds every state is answered here, without any request.
  const bool answersLocally = kind == "escape" && escapeTargetStateIDs(ids, inputs).empty();
  std::optional<EngineJSON> profile = domain->retainedProfile;
  // The Kemeny and coalescence requests carry the graph alone, and a local escape answer sends
  // nothing, so building a profile for them would be wasted work.
  if (!profile && kind != "kemeny" && kind != "coalescence" && !answersLocally) {
    try {
      auto profiling = buildStructuralProfile(domain, chain, requestID, stopToken);
      profile = co_await std::move(profiling);
    } catch (const std::exception&) {
      // The card runs without a profile.
    }
  }
  // The catch above swallows standard exceptions from the profile request, so a stop during that
  // wait has to be raised again here; otherwise the card's own request would still be sent.
  throwIfStopped(stopToken);
  // Used where the profile is an argument of its own: distribution, mixing, conductance and
  // spectral. The cards that take `options` receive the profile whatever its version.
  const std::optional<EngineJSON> usable =
      profile && ChainDynamicsValues::text(profile->member("profileVersion")) == profileVersion ? profile : std::nullopt;

  EngineJSON::Object options;
  if (profile) options.emplace("structuralProfile", *profile);
  if (inputs.useStartingDistribution) {
    std::optional<EngineJSON> distribution = ChainDynamicsValues::startingDistribution(inputs, chain);
    // When a starting distribution is wanted but can't be formed from the inputs, the key is still
    // sent with null, which keeps the request distinct from one that asks for no distribution.
    options.emplace("startingDistribution", distribution ? std::move(*distribution) : EngineJSON(nullptr));
  }

  // Only the mixing and conductance branches install this relay; for the other cards `onProgress`
  // stays empty.
  const EngineProgressHandler relay = [progress](const EngineJSON& value) { forwardProgress(value, progress); };

  // The card's one request, built before anything is awaited.
  std::string operation;
  // Arguments are positional and the graph comes first in every operation, so the order of the
  // push calls in each branch matters.
  std::vector<EngineJSON> arguments{graph};
  EngineProgressHandler onProgress;
  if (kind == "kemeny") {
    operation = kemenyOperation;
  } else if (kind == "splitting") {
    // The start state belongs to this card alone, so it goes into a copy and the common options
    // stay as they are.
    EngineJSON::Object splittingOptions = options;
    splittingOptions.emplace("startStateId", inputs.startStateID ? EngineJSON(*inputs.startStateID) : EngineJSON(nullptr));
    operation = splittingOperation;
    arguments.push_back(stringArray(filtered(inputs.setAStateIDs, known)));
    arguments.push_back(stringArray(filtered(inputs.setBStateIDs, known)));
    arguments.emplace_back(std::move(splittingOptions));
  } else if (kind == "hitting") {
    operation = hittingOperation;
    arguments.push_back(stringArray(filtered(inputs.targetStateIDs, known)));
    arguments.emplace_back(options);
  } else if (kind == "escape") {
    const std::vector<std::string> targets = escapeTargetStateIDs(ids, inputs);
    // With no state outside the set, `operation` stays empty, which is the signal further down to
    // use the local result.
    if (!targets.empty()) {
      operation = hittingOperation;
      arguments.push_back(stringArray(targets));
      arguments.emplace_back(options);
    }
  } else if (kind == "cover") {
    // Its own requests, below.
  } else if (kind == "return" || kind == "__analysis") {
    operation = chainOperation;
    arguments.emplace_back(options);
  } else if (kind == "distribution") {
    operation = distributionOperation;
    arguments.push_back(pointMassDistribution(chain.nodes, inputs));
    arguments.emplace_back(stepCount(inputs.stepsText));
    if (usable) arguments.push_back(profileArgument(*usable));
  } else if (kind == "mixing") {
    const std::optional<ExactRational> epsilon = ChainDynamicsValues::epsilon(inputs.epsilonText);
    // Thrown before the mixing request is sent, though a profile may already have been built and
    // retained for the chain.
    if (!epsilon) throw ChainDynamicsError(std::string(incompleteInputsMessage));
    operation = mixingOperation;
    arguments.push_back(ChainDynamicsValues::rationalValue(*epsilon));
    if (usable) arguments.push_back(profileArgument(*usable));
    onProgress = relay;
  } else if (kind == "conductance") {
    operation = conductanceOperation;
    // Null holds the second place when there is no usable profile, because the minimizer options
    // must stay third. In the mixing and spectral requests the profile comes last and can simply
    // be left out.
    arguments.push_back(usable ? *usable : EngineJSON(nullptr));
    arguments.push_back(minimizerOptions());
    onProgress = relay;
  } else if (kind == "spectral") {
    operation = spectralOperation;
    if (usable) arguments.push_back(profileArgument(*usable));
  } else if (kind == "coalescence") {
    operation = coalescenceOperation;
  } else {
    // The message names the key as the caller gave it, not the kind derived from it.
    throw ChainDynamicsError(unknownCardMessage + cardKey);
  }

  EngineJSON result;
  // Cover is tested first because it leaves `operation` empty as well, and would otherwise be
  // answered as a local escape.
  if (kind == "cover") {
    auto coverTiming = coverTimes(chain, options, requestID, domain, stopToken);
    result = co_await std::move(coverTiming);
  } else if (operation.empty()) {
    result = localEscapeResult(chain, inputs.useStartingDistribution);
  } else {
    auto executing = execute(domain, std::move(operation), std::move(arguments), requestID,
                             std::move(onProgress), stopToken);
    EngineJSON returned = co_await std::move(executing);
    result = kind == "mixing" ? mixingShape(returned) : std::move(returned);
  }

  // A commute time is defined between two single states, so it is requested only for one start
  // state and exactly one target left after filtering. With targets x and y, or with a starting
  // distribution, the hitting times go back alone.
  if (kind == "hitting" && !inputs.useStartingDistribution && inputs.startStateID) {
    const std::vector<std::string> targets = filtered(inputs.targetStateIDs, known);
    if (targets.size() == 1) {
      try {
        std::vector<EngineJSON> commuteArguments{graph, EngineJSON(*inputs.startStateID), EngineJSON(targets.front())};
        std::string commuteID = requestID + std::string(commuteSuffix);
        auto executing = execute(domain, std::string(commuteOperation), std::move(commuteArguments),
                                 std::move(commuteID), {}, stopToken);
        EngineJSON commute = co_await std::move(executing);
        // A result that is not an object is replaced by an empty one, since the commute time needs
        // a member to live in.
        if (result.objectPayload() == nullptr) result = EngineJSON(EngineJSON::Object{});
        (*result.objectPayload())["commuteTime"] = std::move(commute);
      } catch (const std::exception&) {
        // The hitting times go back without a commute time.
      }
      // The catch may have swallowed a cancellation along with ordinary failures, so the token is
      // asked directly.
      throwIfStopped(stopToken);
    }
  }
  if (kind == "conductance" && result.objectPayload() != nullptr) {
    const EngineJSON* ok = result.member("ok");
    // Only a successful answer that carries a catalogue gets a representative cut. No states are
    // passed as a selection, and an error from the random draw fails the whole card.
    if (ok != nullptr && ok->boolPayload() != nullptr && *ok->boolPayload() &&
        ChainDynamicsValues::text(result.member("status")) == "success" && result.member("minimizerCatalog") != nullptr)
      result = minimizerCatalog(result, {});
  }
  // A large answer (the classes and stationary masses of a few hundred states) is put in its
  // canonical form on the pool, as `execute` decodes it there.
  std::size_t smallResultValues = offPoolValueLimit;
  // A small result is encoded here and returned at once. Past this line the result is moved into
  // the pool task and must not be used again.
  if (holdsFewerValues(result, smallResultValues)) co_return ChainCanonicalCodec::encode(result, true);
  QFuture<EngineJSON> encoding =
      runOnPool(*QThreadPool::globalInstance(), [result = std::move(result)] { return ChainCanonicalCodec::encode(result, true); });
  auto taking = takeResult(std::move(encoding));
  EngineJSON encoded = co_await std::move(taking);
  throwIfStopped(stopToken);
  co_return encoded;
}

// Returns the first entry for the state, or null, which displayValue shows as unavailable. The
// pointer refers into `entries`, so the caller must keep that array alive while using it. An entry
// that is not an object, or has no members, compares as empty text.
const EngineJSON* stateEntry(const EngineJSON::Array& entries, std::string_view stateID) {
  for (const EngineJSON& entry : entries) {
    const EngineJSON::Object* members = entry.objectPayload();
    const std::string text = members != nullptr && !members->empty() ? ChainDynamicsValues::text(entry.member("stateId")) : "";
    if (text == stateID) return &entry;
  }
  return nullptr;
}

EngineJSON simulationValue(const EngineJSON& result, const EngineJSON* entry) {
  return ChainCanonicalCodec::encode(displayValue(result, entry), true);
}

// Reduces an end condition to the one value to show beside a simulation. Splitting, return and
// cover conditions each have their own branch; other kinds are treated as hitting a set of target
// states, with escape supplying that set as a complement. Failures of the requests are not caught
// here and reach the caller.
QCoro::Task<EngineJSON> simulationTheory(ChainGraph chain, EngineJSON endCondition, std::string requestID,
                                         std::shared_ptr<ChainDynamicsDomain> domain, std::stop_token stopToken) {
  const EngineJSON condition = ChainCanonicalCodec::decode(endCondition);
  if (condition.kind() == EngineJSON::Kind::null) co_return canonicalString(unavailable);
  const bool isObject = condition.objectPayload() != nullptr;
  const std::string kind = isObject ? ChainDynamicsValues::text(condition.member("kind")) : "";
  const EngineJSON* start = isObject ? condition.member("start") : nullptr;
  const EngineJSON* ends = isObject ? condition.member("endCondition") : nullptr;
  // An empty object used when "start" or "endCondition" is missing, so the lookups below need no
  // null checks. It is a named local because the references bound to it are read after waits.
  const EngineJSON noMembers(EngineJSON::Object{});
  const EngineJSON& startValue = start != nullptr ? *start : noMembers;
  const EngineJSON& endValue = ends != nullptr ? *ends : noMembers;
  const bool fromDistribution = ChainDynamicsValues::text(startValue.member("mode")) == "distribution";
  const std::string startState = ChainDynamicsValues::text(startValue.member("stateId"));
  const EngineJSON graph = ChainDynamicsValues::graphArgument(chain);
  EngineJSON::Object options;
  if (fromDistribution) {
    const EngineJSON* distribution = startValue.member("distribution");
    options.emplace("startingDistribution", distribution != nullptr ? *distribution : EngineJSON(nullptr));
  }
  const auto arrayMember = [](const EngineJSON* entries) {
    return entries != nullptr && entries->arrayPayload() != nullptr ? *entries->arrayPayload() : EngineJSON::Array{};
  };
  // Not a coroutine itself: it only passes its arguments on to execute, which owns them from then
  // on. Each path through this function sends at most one request of its own, so the request ID
  // needs no suffix.
  const auto send = [&](std::string operation, std::vector<EngineJSON> arguments) {
    return execute(domain, std::move(operation), std::move(arguments), requestID, {}, stopToken);
  };

  if (kind == "splitting") {
    const auto idsOrEmpty = [&](std::string_view key) {
      const EngineJSON* ids = endValue.member(key);
      return ids != nullptr ? *ids : EngineJSON(EngineJSON::Array{});
    };
    EngineJSON::Object splittingOptions;
    splittingOptions.emplace("startStateId", startState);
    std::vector<EngineJSON> arguments{graph, idsOrEmpty("setAStateIds"), idsOrEmpty("setBStateIds"),
                                      EngineJSON(std::move(splittingOptions))};
    auto sending = send(std::string(splittingOperation), std::move(arguments));
    const EngineJSON result = co_await std::move(sending);
    const EngineJSON* probability = result.objectPayload() != nullptr ? result.member("startProbability") : nullptr;
    EngineJSON::Object wrapper;
    // Wraps the bare probability in the entry shape displayValue reads. There is no "status", so
    // the value goes straight to the exact rational path.
    wrapper.emplace("value", probability != nullptr ? *probability : EngineJSON(nullptr));
    const EngineJSON wrapped(std::move(wrapper));
    co_return simulationValue(result, &wrapped);
  }
  if (kind == "return") {
    std::vector<EngineJSON> arguments{graph};
    auto sending = send(std::string(chainOperation), std::move(arguments));
    const EngineJSON result = co_await std::move(sending);
    // A local copy of the array, because stateEntry returns a pointer into it that must stay valid
    // until the value is encoded.
    const EngineJSON::Array entries = arrayMember(result.member("positiveReturnTimes"));
    co_return simulationValue(result, stateEntry(entries, startState));
  }
  if (kind == "cover") {
    auto coverTiming = coverTimes(chain, options, requestID, domain, stopToken);
    const EngineJSON result = co_await std::move(coverTiming);
    // A starting distribution has a single combined entry, so no search by state is needed.
    if (fromDistribution) co_return simulationValue(result, result.member("startCoverTime"));
    const EngineJSON::Array entries = arrayMember(result.member("coverTimes"));
    co_return simulationValue(result, stateEntry(entries, startState));
  }

  std::vector<std::string> targets;
  if (kind == "escape") {
    const std::vector<std::string> escapeSet = ChainDynamicsValues::stringList(endValue.member("escapeSetStateIds"));
    // Leaving the set means hitting any state outside it: with states a, b, c and the set {a, b},
    // the target is c.
    targets = stateIDsOutside(stateIDs(chain.nodes), StateIDSet(escapeSet.begin(), escapeSet.end()));
  } else {
    targets = ChainDynamicsValues::stringList(endValue.member("targetStateIds"));
  }
  // Nothing to reach means the time is infinite, and no request is sent. This covers an escape set
  // that holds every state.
  if (targets.empty()) co_return canonicalString(infinity);
  std::vector<EngineJSON> arguments{graph, stringArray(targets), EngineJSON(options)};
  auto sending = send(std::string(hittingOperation), std::move(arguments));
  const EngineJSON result = co_await std::move(sending);
  // The same split as for cover times: the combined start entry for a distribution, otherwise the
  // entry of the start state.
  if (fromDistribution) co_return simulationValue(result, result.member("startHittingTime"));
  const EngineJSON::Array entries = arrayMember(result.member("hittingTimes"));
  co_return simulationValue(result, stateEntry(entries, startState));
}

} // namespace zelvora::ChainDynamicsEngine
