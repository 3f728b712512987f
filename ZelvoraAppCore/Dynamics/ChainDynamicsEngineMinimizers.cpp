/*
 * Picks one minimizing cut for a conductance result and writes it into a copy of that result.
 * minimizerCatalog checks the inputs, settles on a rank and hands it to representativeMinimizer,
 * which looks up the cut and sets the members; secureRandomBytes feeds the draw when the selection
 * yields no rank. Nothing is kept between calls, and the result passed in is not altered.
 */
#include "Dynamics/ChainDynamicsEngineMinimizers.hpp"

#include <cerrno>
#include <optional>

#include <sys/random.h>

#include "Dynamics/ChainDynamicsError.hpp"
#include "Dynamics/ChainDynamicsValues.hpp"
#include "Engine/ChainValueConversion.hpp"

namespace zelvora::ChainDynamicsEngine {

EngineJSON minimizerCatalog(const EngineJSON& result, const std::vector<std::string>& selectedStateIDs) {
  const std::optional<mpz_class> count = ChainDynamicsValues::bigIntMember(result.member("minimizerCount"));
  const EngineJSON* catalog = result.member("minimizerCatalog");
  if (!count || result.objectPayload() == nullptr || catalog == nullptr) return result;
  const std::optional<ChainConductanceCuts> cuts = ChainConductanceCuts::fromCatalog(
      chainValueFromEngineJSON(*catalog), count->get_str(), ChainDynamicsValues::stringList(result.member("stateOrder")));
  if (!cuts) return result;
  std::optional<std::string> rank = cuts->rank(selectedStateIDs);
  // The count goes over as decimal text, so one too large for a machine integer keeps all its
  // digits.
  if (!rank) rank = ChainConductanceCuts::sampleRanks(count->get_str(), secureRandomBytes);
  return representativeMinimizer(result, *cuts, *rank);
}

EngineJSON representativeMinimizer(const EngineJSON& result, const ChainConductanceCuts& cuts, std::string_view rank) {
  const std::optional<mpz_class> count = ChainDynamicsValues::bigIntMember(result.member("minimizerCount"));
  const EngineJSON* familyMember = result.member("minimizerFamily");
  const std::string family = familyMember != nullptr ? ChainDynamicsValues::text(familyMember->member("family")) : "";
  EngineJSON updated = result.objectPayload() != nullptr ? result : EngineJSON(EngineJSON::Object{});
  EngineJSON::Object& members = *updated.objectPayload();
  members.insert_or_assign("cutRank", ChainDynamicsValues::bigIntValue(mpz_class(std::string(rank), 10)));
  EngineJSON::Array stateIDs;
  for (const std::string& id : cuts.cut(rank)) stateIDs.emplace_back(id);
  members.insert_or_assign("representativeMinimizer", EngineJSON(EngineJSON::Object{{"stateIds", EngineJSON(std::move(stateIDs))}}));
  const bool symmetric = family == "hypercube" || family == "complete_graph" || family == "cycle" ||
                         family == "deterministic_cycle";
  // The count is tested before the family: a cycle with count 1 gives "unique", with count 3
  // "symmetry_representative"; an unreadable count leaves the choice to the family.
  members.insert_or_assign("representativeKind", EngineJSON(count && *count == 1 ? "unique"
                                                            : symmetric           ? "symmetry_representative"
                                                                                  : "minimizing_representative"));
  return updated;
}

std::vector<std::uint8_t> secureRandomBytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  std::size_t filled = 0;
  while (filled < count) {
    // getrandom may deliver fewer bytes than asked: for 300 bytes, a first read of 256 leaves 44
    // to fetch at offset 256. An interrupted call is repeated with nothing lost, and a count of
    // zero makes no call.
    const ssize_t read = getrandom(bytes.data() + filled, count - filled, 0);
    if (read > 0) filled += static_cast<std::size_t>(read);
    else if (read < 0 && errno == EINTR) continue;
    else throw ChainDynamicsError("Native cryptographic randomness is unavailable.");
  }
  return bytes;
}

} // namespace zelvora::ChainDynamicsEngine
