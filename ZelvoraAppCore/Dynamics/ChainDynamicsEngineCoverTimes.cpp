/*
 * Obtains cover times from the engine and falls back on stored figures for one known chain. The
 * engine is asked first; after a size limit error, or for entries marked precomputed or estimated,
 * a structural profile is built, and a limit error may lead to a second request with that profile.
 * If the answer is still not certified and the profile shows the five-dimensional hypercube,
 * entries gain a link to the exact value, and a failed result is rebuilt from the constants below.
 */
#include <charconv>
#include <cmath>

#include "Dynamics/ChainDynamicsEngine.hpp"
#include "Dynamics/ChainDynamicsEngineRequests.hpp"
#include "Dynamics/ChainDynamicsValues.hpp"
#include "Engine/ExactDecimal.hpp"

namespace zelvora::ChainDynamicsEngine {

namespace {

constexpr std::string_view coverOperation = "analysis.analyzeCoverTimes";
// The two suffixes give the first and second cover request of one calculation different ids.
constexpr std::string_view coverSuffix = ":cover";
constexpr std::string_view certifiedCoverSuffix = ":certified-cover";
constexpr std::string_view profileVersion = "zelvora-structural-profile/v1";

// The five-dimensional hypercube walk: its cover time at holding 0 lies between C / 10^30 and
// (C + 1) / 10^30; the estimate and its half-width come from 2000000 simulated walks.
constexpr std::string_view hypercubeCoverNumerator = "151028113915375975295219591776064";
constexpr double hypercubeEstimate = 151.0449545;
constexpr double hypercubeHalfWidth = 0.067440522;
constexpr std::int64_t hypercubeSamples = 2000000;
constexpr std::string_view hypercubeLink = "/api/public/chain-exact-values/cover-time-hypercube-5?scaleNumerator=";
constexpr std::string_view hypercubeLinkSeparator = "&scaleDenominator=";

// A missing or non-boolean "ok" counts as failure, just like false.
bool isOk(const EngineJSON& result) {
  const EngineJSON* ok = result.member("ok");
  return result.objectPayload() != nullptr && ok != nullptr && ok->boolPayload() != nullptr && *ok->boolPayload();
}

bool isUncertified(const EngineJSON& entry) {
  if (entry.objectPayload() == nullptr) return false;
  const std::string status = ChainDynamicsValues::text(entry.member("status"));
  return status == "precomputed" || status == "estimated";
}

// Without a precision, std::to_chars writes the shortest text that reads back as the same double.
// The value must be finite, which both uses in hypercubeEntry check first.
EngineJSON decimalNumber(double value) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return EngineJSON(*ExactDecimal::fromText(std::string_view(text, static_cast<std::size_t>(end - text))));
}

// Removes a structural profile that is not an object or has another version. The options are taken
// by value, so the caller's own set keeps its profile.
EngineJSON coverOptions(EngineJSON::Object options) {
  const auto profile = options.find("structuralProfile");
  if (profile != options.end() &&
      !(profile->second.objectPayload() != nullptr &&
        ChainDynamicsValues::text(profile->second.member("profileVersion")) == profileVersion))
    options.erase(profile);
  return EngineJSON(std::move(options));
}

// The hypercube's scale 1 / (1 - h) when the profile certifies a five-dimensional hypercube of 32
// states with holding 0 <= h < 1.
std::optional<std::pair<ExactRational, ExactRational>> hypercubeHolding(const EngineJSON& profile,
                                                                         const ChainGraph& chain) {
  const EngineJSON* certificates = profile.member("certificates");
  const EngineJSON* hypercube = certificates != nullptr ? certificates->member("hypercube") : nullptr;
  if (hypercube == nullptr || hypercube->objectPayload() == nullptr ||
      ChainDynamicsValues::text(hypercube->member("family")) != "hypercube" ||
      ChainDynamicsValues::integerMember(hypercube->member("dimension")) != 5 || chain.nodes.size() != 32)
    return std::nullopt;
  const std::optional<ExactRational> holding = ChainDynamicsValues::rationalMember(hypercube->member("holding"));
  // A holding of 1 would make 1 - h zero and the scale a division by zero. A holding of 1/4 gives
  // the scale 4/3.
  if (!holding || *holding < ExactRational::zero() || !(*holding < ExactRational::one())) return std::nullopt;
  return std::pair{*holding, ExactRational::one().dividing(ExactRational::one() - *holding)};
}

// The stored value scaled by 1 / (1 - h): exact to three places when both bounds round alike,
// else the scaled estimate; nothing when the estimate is not finite.
std::optional<EngineJSON> hypercubeEntry(const ExactRational& holding, const ExactRational& scale) {
  const mpz_class c(std::string(hypercubeCoverNumerator), 10);
  const mpz_class& n = holding.numerator();
  const mpz_class& d = holding.denominator();
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, 30);
  const mpz_class m = power * (d - n);
  // Works in whole thousandths and rounds half up, with integers only: 1000 * c / 10^30 * d / (d -
  // n), plus one half, truncated. For h = 0 this gives 151028 and for h = 1/2 it gives 302056.
  // Since h < 1, m is positive.
  const mpz_class lo = (2000 * c * d + m) / (2 * m);
  const mpz_class hi = (2000 * (c + 1) * d + m) / (2 * m);
  // Equal roundings of the lower and upper bound prove all three decimals, whatever the true value
  // between them is. The point goes before the last three digits, so 151028 becomes 151.028.
  if (lo == hi) {
    std::string digits = lo.get_str();
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    digits.insert(digits.size() - 3, ".");
    return EngineJSON(EngineJSON::Object{{"status", EngineJSON("precomputed")},
                                         {"decimalText", EngineJSON(digits)},
                                         {"method", EngineJSON("exact-precomputed")},
                                         {"decimalPlaces", EngineJSON(3)}});
  }
  const double x = scale.doubleValue();
  const double estimate = hypercubeEstimate * x;
  if (!std::isfinite(estimate)) return std::nullopt;
  const double halfWidth = hypercubeHalfWidth * x;
  return EngineJSON(EngineJSON::Object{
      {"status", EngineJSON("estimated")},
      {"estimate", decimalNumber(estimate)},
      {"method", EngineJSON("monte-carlo")},
      {"samples", EngineJSON(hypercubeSamples)},
      {"confidence95HalfWidth", std::isfinite(halfWidth) ? decimalNumber(halfWidth) : EngineJSON(nullptr)}});
}

// A failed result is returned unchanged. In a successful one "coverTimes" is always rewritten,
// ending as an empty list if it was missing or no array, while a null "startCoverTime" stays null.
EngineJSON marked(EngineJSON result, const EngineJSON::Object& linkFields) {
  if (!isOk(result)) return result;
  EngineJSON::Object& members = *result.objectPayload();
  EngineJSON::Array entries;
  if (const EngineJSON* times = result.member("coverTimes"); times != nullptr && times->arrayPayload() != nullptr)
    for (const EngineJSON& entry : *times->arrayPayload()) entries.push_back(annotateCoverEntry(entry, linkFields));
  members.insert_or_assign("coverTimes", EngineJSON(std::move(entries)));
  if (const auto start = members.find("startCoverTime");
      start != members.end() && start->second.kind() != EngineJSON::Kind::null)
    start->second = annotateCoverEntry(start->second, linkFields);
  return result;
}

} // namespace

// A successful result needs more work if at least one entry is precomputed or estimated. A failed
// one does so only for the two size limits; other errors are final.
bool needsCertifiedCover(const EngineJSON& result) {
  if (isOk(result)) {
    const EngineJSON* times = result.member("coverTimes");
    if (times == nullptr || times->arrayPayload() == nullptr) return false;
    for (const EngineJSON& entry : *times->arrayPayload())
      if (isUncertified(entry)) return true;
    return false;
  }
  const std::string error = ChainDynamicsValues::text(result.member("error"));
  return error == "augmented_state_space_limit" || error == "augmented_equation_limit";
}

EngineJSON annotateCoverEntry(const EngineJSON& entry, const EngineJSON::Object& linkFields) {
  EngineJSON annotated = entry.objectPayload() != nullptr ? entry : EngineJSON(EngineJSON::Object{});
  const bool exact = entry.objectPayload() != nullptr && ChainDynamicsValues::text(entry.member("status")) == "finite" &&
                     entry.member("value") != nullptr;
  EngineJSON::Object& members = *annotated.objectPayload();
  // Written before the link fields because those may replace it: an estimated entry first gets
  // false here, then true if the link fields carry an exact value address. A finite entry never
  // takes the link fields.
  members.insert_or_assign("exactValueAvailable", EngineJSON(exact));
  if (isUncertified(annotated))
    for (const auto& [key, value] : linkFields) members.insert_or_assign(key, value);
  return annotated;
}

QCoro::Task<EngineJSON> coverTimes(ChainGraph chain, EngineJSON::Object options, std::string requestID,
                                   std::shared_ptr<ChainDynamicsDomain> domain, std::stop_token stopToken) {
  // A profile supplied by the caller rules out the second request below.
  const bool callerHadProfile = options.contains("structuralProfile");
  const EngineJSON graph = ChainDynamicsValues::graphArgument(chain);
  std::vector<EngineJSON> arguments{graph, coverOptions(options)};
  std::string coverID = requestID + std::string(coverSuffix);
  auto executing = execute(domain, std::string(coverOperation), std::move(arguments), std::move(coverID), {}, stopToken);
  EngineJSON result = co_await std::move(executing);
  EngineJSON::Object linkFields;
  if (!needsCertifiedCover(result)) co_return marked(std::move(result), linkFields);

  auto profiling = buildStructuralProfile(domain, chain, requestID, stopToken);
  const EngineJSON profile = co_await std::move(profiling);
  // Only a limit error is worth asking again with the profile. A successful result with estimated
  // entries goes straight on to the hypercube check.
  if (!isOk(result) && !callerHadProfile) {
    options.insert_or_assign("structuralProfile", profile);
    std::vector<EngineJSON> certifiedArguments{graph, coverOptions(options)};
    std::string certifiedID = requestID + std::string(certifiedCoverSuffix);
    auto executing = execute(domain, std::string(coverOperation), std::move(certifiedArguments),
                             std::move(certifiedID), {}, stopToken);
    result = co_await std::move(executing);
  }
  if (!needsCertifiedCover(result) || profile.objectPayload() == nullptr) co_return marked(std::move(result), linkFields);
  const auto holding = hypercubeHolding(profile, chain);
  if (!holding) co_return marked(std::move(result), linkFields);
  const ExactRational& scale = holding->second;
  // The link passes the scale as an exact fraction, so h = 1/4 sends numerator 4 and denominator
  // 3.
  linkFields = {{"exactValueAvailable", EngineJSON(true)},
                {"exactValueUrl", EngineJSON(std::string(hypercubeLink) + scale.numerator().get_str() +
                                             std::string(hypercubeLinkSeparator) + scale.denominator().get_str())}};
  // The engine's own figures are kept when it succeeded; they only gain the link.
  if (isOk(result)) co_return marked(std::move(result), linkFields);

  const std::optional<EngineJSON> entry = hypercubeEntry(holding->first, scale);
  if (!entry) co_return result;
  if (result.objectPayload() == nullptr) result = EngineJSON(EngineJSON::Object{});
  EngineJSON::Object& members = *result.objectPayload();
  members.insert_or_assign("ok", EngineJSON(true));
  members.insert_or_assign("error", EngineJSON(EngineJSON::Object{{"$type", EngineJSON("undefined")}}));
  // The hypercube looks the same from each vertex, so one entry serves all 32 states, and also any
  // starting distribution, as an average of equal values.
  EngineJSON::Array perState;
  for (const ChainNode& node : chain.nodes) perState.push_back(entryWithStateID(node, *entry));
  members.insert_or_assign("coverTimes", EngineJSON(std::move(perState)));
  const auto distribution = options.find("startingDistribution");
  const bool fromDistribution = distribution != options.end() && distribution->second.kind() != EngineJSON::Kind::null;
  members.insert_or_assign("startCoverTime", fromDistribution ? *entry : EngineJSON(nullptr));
  // The new entries are precomputed or estimated, so marked adds the link fields to them; this
  // works only because "ok" was set to true above.
  co_return marked(std::move(result), linkFields);
}

} // namespace zelvora::ChainDynamicsEngine
