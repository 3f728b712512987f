/*
 * Decodes an observation and its nested records from JSON, strictly: the first missing or mistyped
 * member aborts the whole decode with an exception. Each decode function wraps its value in a
 * reader, which looks members up by key and converts them. Lists and nested records call back into
 * the element type's own decode, so control descends through the records and an error from an
 * inner one passes up unchanged.
 */
#include "Simulation/NativeSimulationObservation.hpp"

#include <string_view>

namespace zelvora {

namespace {

// Reads the members of one coded object; a missing required member or a wrong type fails.
class Reader {
public:
  // Rejecting non-objects here means that the accessors report only problems of single members.
  explicit Reader(const EngineJSON& value) : value_(value) {
    if (value.objectPayload() == nullptr) throw EngineJSON::DecodingError("An observation value must be an object.");
  }

  std::string text(std::string_view key) const { return required(key, &textOf); }
  std::int64_t integer(std::string_view key) const { return required(key, &integerOf); }
  bool boolean(std::string_view key) const { return required(key, &booleanOf); }
  double number(std::string_view key) const { return required(key, &numberOf); }
  std::vector<std::string> texts(std::string_view key) const { return required(key, &textsOf); }
  std::optional<std::int64_t> optionalInteger(std::string_view key) const { return optional(key, &integerOf); }
  std::optional<double> optionalNumber(std::string_view key) const { return optional(key, &numberOf); }

  template <class Element> std::vector<Element> list(std::string_view key) const {
    return required(key, &listOf<Element>);
  }
  template <class Element> std::optional<std::vector<Element>> optionalList(std::string_view key) const {
    return optional(key, &listOf<Element>);
  }
  template <class Element> std::optional<Element> optionalValue(std::string_view key) const {
    return optional(key, &valueOf<Element>);
  }

private:
  // A plain function pointer, so one optional and one required path serve all the conversions. A
  // conversion signals a wrong type by returning nothing.
  template <class Result> using Read = std::optional<Result> (*)(const EngineJSON&);

  [[noreturn]] static void fail(std::string_view key) {
    throw EngineJSON::DecodingError("The observation member " + std::string(key) + " is missing or invalid.");
  }

  // Absent and null members are nothing; a member of the wrong type fails.
  template <class Result> std::optional<Result> optional(std::string_view key, Read<Result> read) const {
    const EngineJSON* member = value_.member(key);
    if (member == nullptr || member->isNull()) return std::nullopt;
    if (auto result = read(*member)) return result;
    fail(key);
  }
  // Built on the optional path, so a required member that is present but null fails just as an
  // absent one does.
  template <class Result> Result required(std::string_view key, Read<Result> read) const {
    if (auto result = optional(key, read)) return std::move(*result);
    fail(key);
  }

  static std::optional<std::string> textOf(const EngineJSON& value) { return value.stringValue(); }
  static std::optional<std::int64_t> integerOf(const EngineJSON& value) { return value.integerValue(); }
  static std::optional<bool> booleanOf(const EngineJSON& value) {
    return value.boolPayload() != nullptr ? std::optional(*value.boolPayload()) : std::nullopt;
  }
  // Accepts both number forms, so a probability written as 1 reads as 1.0. Integers beyond 2^53 in
  // magnitude may be rounded.
  static std::optional<double> numberOf(const EngineJSON& value) {
    if (const auto* integer = value.integerPayload()) return static_cast<double>(*integer);
    if (const auto* decimal = value.decimalPayload()) return decimal->nearestDouble();
    return std::nullopt;
  }
  // One item that is not a string, null included, invalidates the whole list. An empty array is
  // valid and gives an empty list.
  static std::optional<std::vector<std::string>> textsOf(const EngineJSON& value) {
    if (value.arrayPayload() == nullptr) return std::nullopt;
    std::vector<std::string> texts;
    for (const EngineJSON& item : *value.arrayPayload()) {
      if (item.stringPayload() == nullptr) return std::nullopt;
      texts.push_back(*item.stringPayload());
    }
    return texts;
  }
  // Returns nothing only when the value is not an array. A bad element throws from its own decode,
  // so the message then names the inner member and not the list's key.
  template <class Element> static std::optional<std::vector<Element>> listOf(const EngineJSON& value) {
    if (value.arrayPayload() == nullptr) return std::nullopt;
    std::vector<Element> elements;
    for (const EngineJSON& item : *value.arrayPayload()) elements.push_back(Element::decode(item));
    return elements;
  }
  // Wraps the element's decode in an optional to fit the pointer type above; a value of the wrong
  // shape throws instead of returning nothing.
  template <class Element> static std::optional<Element> valueOf(const EngineJSON& value) { return Element::decode(value); }

  // Held by reference, so the JSON value must outlive the reader; the decode functions keep theirs
  // as a local.
  const EngineJSON& value_;
};

} // namespace

NativeSimulationObservation::Probability NativeSimulationObservation::Probability::decode(const EngineJSON& value) {
  const Reader reader(value);
  return {reader.text("stateID"), reader.number("probability")};
}

// Serves both the stationary and the closed-class context, so a change to its required members
// affects the two alike.
NativeSimulationObservation::ClassContext NativeSimulationObservation::ClassContext::decode(const EngineJSON& value) {
  const Reader reader(value);
  return {reader.texts("stateIDs"), reader.optionalInteger("entryStep"), reader.optionalNumber("outsideMass"),
          reader.optionalNumber("despawnThreshold"), reader.boolean("conditionOnClosedClass")};
}

// The values are matched to the fields by position. Many neighbours share a type, so swapping two
// of them, such as the first and last visit steps, would still compile and quietly mix up the
// data. The optional members may be absent or null, but the state, status, step and both counts
// must be there.
NativeSimulationObservation::Recurrence NativeSimulationObservation::Recurrence::decode(const EngineJSON& value) {
  const Reader reader(value);
  return {reader.text("stateID"),
          reader.text("status"),
          reader.integer("step"),
          reader.optionalInteger("firstVisitStep"),
          reader.optionalInteger("lastVisitStep"),
          reader.integer("visitCount"),
          reader.integer("completedReturnCount"),
          reader.optionalInteger("elapsedSteps"),
          reader.optionalInteger("sinceLastVisit"),
          reader.optionalInteger("numerator"),
          reader.optionalInteger("denominator"),
          reader.optionalNumber("value")};
}

// The keys here end in "Id" and "Ids", whereas the other records use "ID" and "IDs"; making them
// uniform would break the lookup.
NativeSimulationObservation::Reachability NativeSimulationObservation::Reachability::decode(const EngineJSON& value) {
  const Reader reader(value);
  return {reader.text("stateId"), reader.texts("reachableStateIds"), reader.texts("unreachableStateIds"),
          reader.boolean("isFullGraph"), reader.boolean("isProperSubset")};
}

// Fields are assigned by name here, so their order matters only for which error is reported first.
// An absent "observed" stays empty as an optional, while an empty array gives a present list of no
// elements; callers can tell the two apart. "recurrence" must be an array, though it may hold
// nothing. A throw midway discards the partly filled observation.
NativeSimulationObservation NativeSimulationObservation::decode(const EngineJSON& value) {
  const Reader reader(value);
  NativeSimulationObservation observation;
  observation.step = reader.integer("step");
  observation.observed = reader.optionalList<Probability>("observed");
  observation.observedNodeOrder = reader.texts("observedNodeOrder");
  observation.stationaryStatus = reader.text("stationaryStatus");
  observation.stationary = reader.optionalList<Probability>("stationary");
  observation.stationaryContext = reader.optionalValue<ClassContext>("stationaryContext");
  observation.closedClassContext = reader.optionalValue<ClassContext>("closedClassContext");
  observation.recurrence = reader.list<Recurrence>("recurrence");
  observation.reachability = reader.optionalValue<Reachability>("reachability");
  observation.reducedReachabilityEncountered = reader.boolean("reducedReachabilityEncountered");
  return observation;
}

} // namespace zelvora
