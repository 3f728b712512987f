/*
 * Reads, writes, checks and starts the counters behind generated names such as "S4". Reading looks
 * only at the kind of each member, so counters that contradict each other still pass it; validated
 * is the step that tests them against one another and against the nodes.
 */
#include "Chain/ChainNodeNaming.hpp"

#include <algorithm>
#include <set>

#include "Chain/ChainNode.hpp"
#include "Chain/ChainSafeInteger.hpp"

std::optional<ChainNodeNaming> ChainNodeNaming::fromJSON(const ChainObject& members) {
  if (members.empty()) return std::nullopt;
  ChainObject rest = members;
  const auto base = rest.take("baseNumber");
  const auto next = rest.take("nextNumber");
  const auto generated = rest.take("generated");
  if (!base || !next || !generated) return std::nullopt;
  const auto baseNumber = base->intValue();
  const auto nextNumber = next->intValue();
  const ChainValue::Array* list = generated->arrayValue();
  if (!baseNumber || !nextNumber || list == nullptr) return std::nullopt;
  ChainNodeNaming naming;
  naming.baseNumber = *baseNumber;
  naming.nextNumber = *nextNumber;
  // A single element that is not an integer discards the whole naming, not just that element.
  for (const ChainValue& element : *list) {
    const auto n = element.intValue();
    if (!n) return std::nullopt;
    naming.generated.push_back(*n);
  }
  naming.extraFields = std::move(rest);
  return naming;
}

ChainNodeNaming ChainNodeNaming::decode(const ChainValue& json) {
  const ChainObject* members = json.objectValue();
  const auto naming = members ? fromJSON(*members) : std::nullopt;
  if (!naming) throw ChainGraphError("Invalid Chain node naming metadata.");
  return *naming;
}

ChainValue ChainNodeNaming::jsonValue() const {
  ChainObject members = extraFields;
  members.set("baseNumber", ChainValue::number(std::to_string(baseNumber)));
  members.set("nextNumber", ChainValue::number(std::to_string(nextNumber)));
  ChainValue::Array list;
  for (std::int64_t n : generated) list.push_back(ChainValue::number(std::to_string(n)));
  members.set("generated", ChainValue::array(std::move(list)));
  return ChainValue::object(std::move(members));
}

std::optional<ChainNodeNaming> ChainNodeNaming::validated(const ChainNodeNaming& naming, const std::vector<ChainNode>& nodes) {
  if (naming.baseNumber < 1 || naming.baseNumber > maxSafeInteger) return std::nullopt;
  // Equal counters are valid: this is the state fresh creates, and the range check below then
  // admits no generated number.
  if (naming.nextNumber < naming.baseNumber || naming.nextNumber > maxSafeInteger) return std::nullopt;
  std::set<std::int64_t> seen;
  for (std::int64_t n : naming.generated) {
    // The range includes the base and excludes the next number: with base 3 and next 6, the
    // numbers 3, 4 and 5 pass and 6 does not.
    if (n < 1 || n > maxSafeInteger || n < naming.baseNumber || n >= naming.nextNumber) return std::nullopt;
    // insert reports a number already seen, so a duplicate invalidates the naming.
    if (!seen.insert(n).second) return std::nullopt;
    // Each listed number still needs its node, so deleting or renaming "S4" while 4 is listed
    // invalidates the naming as a whole.
    const std::string name = "S" + std::to_string(n);
    if (std::none_of(nodes.begin(), nodes.end(), [&](const ChainNode& node) { return node.name == name; }))
      return std::nullopt;
  }
  return naming;
}

ChainNodeNaming ChainNodeNaming::fresh(const std::vector<ChainNode>& nodes, std::optional<std::int64_t> firstNumber) {
  ChainNodeNaming naming;
  // With four nodes and no first number, or one out of range such as 0, both counters start at 5.
  const std::int64_t b = firstNumber && *firstNumber >= 1 && *firstNumber <= maxSafeInteger
                             ? *firstNumber
                             : static_cast<std::int64_t>(nodes.size()) + 1;
  naming.baseNumber = b;
  naming.nextNumber = b;
  return naming;
}
