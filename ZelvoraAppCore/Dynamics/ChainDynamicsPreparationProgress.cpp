/*
 * Picks the status line for a running card from its decoded progress document, going from the most
 * specific message to a general one when the expected members are absent.
 */
#include "Dynamics/ChainDynamicsPreparation.hpp"
#include "Dynamics/ChainDynamicsValues.hpp"
#include "Engine/ChainCanonicalCodec.hpp"

namespace zelvora::ChainDynamicsPreparation {

namespace {

std::string countText(const EngineJSON* member) {
  // Falls back to the member's text when it does not read as a big integer.
  if (const std::optional<mpz_class> count = ChainDynamicsValues::bigIntMember(member)) return count->get_str();
  return ChainDynamicsValues::text(member);
}

bool isPresent(const EngineJSON* member) { return member != nullptr && member->kind() != EngineJSON::Kind::null; }

} // namespace

std::string progressText(std::string_view cardKey, const EngineJSON& progress) {
  const std::string kind = ChainDynamicsValues::calculatorCardKey(cardKey);
  // Decoding comes before the kind is looked at, so an undecodable document throws even for cards
  // that show no line.
  const EngineJSON document = ChainCanonicalCodec::decode(progress);
  const bool isObject = document.objectPayload() != nullptr;
  if (kind == "mixing") {
    // Narrowing takes precedence over a step number; otherwise step 12 gives "Checking n=12…".
    if (isObject && ChainDynamicsValues::text(document.member("phase")) == "narrowing")
      return "Narrowing the first qualifying step…";
    if (const std::optional<std::int64_t> step = ChainDynamicsValues::integerMember(isObject ? document.member("step") : nullptr))
      return "Checking n=" + std::to_string(*step) + "…";
    return "Preparing the exact calculation…";
  }
  if (kind == "conductance") {
    // Both counts are needed, since the line shows one against the other, such as "5 / 20".
    if (isObject && isPresent(document.member("completedCutCount")) && isPresent(document.member("projectedCutCount")))
      return "Searching cuts: " + countText(document.member("completedCutCount")) + " / " +
             countText(document.member("projectedCutCount")) + "…";
    return "Preparing the exact conductance calculation…";
  }
  return "";
}

} // namespace zelvora::ChainDynamicsPreparation
