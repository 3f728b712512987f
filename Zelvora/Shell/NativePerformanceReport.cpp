/*
 * Writes a finished report as JSON text and reads such text back. Each nested type converts itself
 * with json and fromJSON, and the report's encodedJSON and decode join these parts, using two
 * templates for the lists. Both directions spell out the same member names by hand, so a member
 * renamed or added on one side needs the same change on the other. Reading is strict: a missing
 * required member or one of the wrong kind ends the whole decode with an exception.
 */
#include "Shell/NativePerformanceReport.hpp"

#include <stdexcept>
#include <type_traits>

#include "Chain/ChainValue.hpp"
#include "Shell/NativePerformanceJSON.hpp"

using NativePerformanceJSON::integer;
using NativePerformanceJSON::number;
using NativePerformanceJSON::text;

// Throws if one of the three numbers isn't finite, and since the report calls it while encoding,
// the whole encoding fails then.
ChainValue NativePerformanceViewState::json() const {
  ChainObject object;
  object.set("widthPoints", number(widthPoints));
  object.set("heightPoints", number(heightPoints));
  object.set("backingScale", number(backingScale));
  object.set("windowVisible", ChainValue::boolean(windowVisible));
  object.set("occlusionVisible", ChainValue::boolean(occlusionVisible));
  object.set("miniaturized", ChainValue::boolean(miniaturized));
  object.set("viewHidden", ChainValue::boolean(viewHidden));
  return ChainValue::object(std::move(object));
}

ChainValue NativeVisibilitySample::json() const {
  ChainObject object;
  object.set("offsetMs", number(offsetMs));
  object.set("event", text(event));
  object.set("state", state.json());
  return ChainValue::object(std::move(object));
}

ChainValue NativeWorkSample::json() const {
  ChainObject object;
  object.set("kind", text(kind));
  object.set("offsetMs", number(offsetMs));
  object.set("elapsedMs", number(elapsedMs));
  // Work without a CPU time leaves the member out instead of writing zero, so that unmeasured and
  // zero stay apart; fromJSON reads the absence back as nothing.
  if (threadCPUMs) object.set("threadCPUMs", number(*threadCPUMs));
  return ChainValue::object(std::move(object));
}

namespace {

// Serves lists of strings and lists of types with their own json().
template <typename Element>
ChainValue arrayOf(const std::vector<Element>& elements) {
  ChainValue::Array array;
  array.reserve(elements.size());
  for (const Element& element : elements) {
    // Must be if constexpr: std::string has no json(), so a plain if wouldn't compile for it.
    if constexpr (std::is_same_v<Element, std::string>) {
      array.push_back(text(element));
    } else {
      array.push_back(element.json());
    }
  }
  return ChainValue::array(std::move(array));
}

}  // namespace

// Builds the two maps as objects of their own first, then the report around them. No partial text
// comes out, because a number that isn't finite throws before jsonText is reached.
std::string NativePerformanceReport::encodedJSON() const {
  ChainObject contextObject;
  // std::map iterates in key order, so equal maps are added in the same order whatever order they
  // were filled in.
  for (const auto& [key, value] : context) contextObject.set(key, text(value));
  ChainObject counterObject;
  for (const auto& [key, value] : counters) counterObject.set(key, integer(value));

  ChainObject object;
  object.set("schemaVersion", integer(schemaVersion));
  object.set("transition", text(transition));
  object.set("outcome", text(outcome));
  object.set("epochStartMs", number(epochStartMs));
  object.set("epochEndMs", number(epochEndMs));
  object.set("durationMs", number(durationMs));
  object.set("context", ChainValue::object(std::move(contextObject)));
  object.set("initialView", initialView.json());
  object.set("finalView", finalView.json());
  object.set("valid", ChainValue::boolean(valid));
  object.set("invalidReasons", arrayOf(invalidReasons));
  object.set("visibility", arrayOf(visibility));
  object.set("callbacks", callbacks.json());
  object.set("work", arrayOf(work));
  object.set("counters", ChainValue::object(std::move(counterObject)));
  object.set("timingMeaning", text(timingMeaning));
  return ChainValue::object(std::move(object)).jsonText(true);
}

using NativePerformanceJSON::arrayMember;
using NativePerformanceJSON::booleanMember;
using NativePerformanceJSON::integerMember;
using NativePerformanceJSON::member;
using NativePerformanceJSON::numberMember;
using NativePerformanceJSON::object;
using NativePerformanceJSON::textMember;

NativePerformanceViewState NativePerformanceViewState::fromJSON(const ChainValue& value) {
  const ChainObject& members = object(value);
  // The values go in by position. The three numbers share one type and so do the four flags, so
  // swapping two of them here would compile and silently mix up the fields.
  return {numberMember(members, "widthPoints"),       numberMember(members, "heightPoints"),
          numberMember(members, "backingScale"),      booleanMember(members, "windowVisible"),
          booleanMember(members, "occlusionVisible"), booleanMember(members, "miniaturized"),
          booleanMember(members, "viewHidden")};
}

NativeVisibilitySample NativeVisibilitySample::fromJSON(const ChainValue& value) {
  const ChainObject& members = object(value);
  return {numberMember(members, "offsetMs"), textMember(members, "event"),
          NativePerformanceViewState::fromJSON(member(members, "state"))};
}

NativeWorkSample NativeWorkSample::fromJSON(const ChainValue& value) {
  const ChainObject& members = object(value);
  // Only the CPU time may be missing; the other three members are required.
  return {textMember(members, "kind"), numberMember(members, "offsetMs"), numberMember(members, "elapsedMs"),
          NativePerformanceJSON::optionalNumberMember(members, "threadCPUMs")};
}

namespace {

// The counterpart of arrayOf. An empty array gives an empty vector, but a missing member throws,
// and one bad element rejects the whole list.
template <typename Element>
std::vector<Element> elementsOf(const ChainObject& members, std::string_view key) {
  std::vector<Element> elements;
  for (const ChainValue& value : arrayMember(members, key)) {
    if constexpr (std::is_same_v<Element, std::string>) {
      // An element has no key to look up, so textMember can't be used and its check is repeated
      // here.
      if (value.stringValue() == nullptr) throw std::invalid_argument("The performance report is invalid.");
      elements.push_back(*value.stringValue());
    } else {
      elements.push_back(Element::fromJSON(value));
    }
  }
  return elements;
}

}  // namespace

NativePerformanceReport NativePerformanceReport::decode(std::string_view line) {
  // Must live until the end of the function, since members and the nested objects read below are
  // references into it.
  const ChainValue value = ChainValue::parse(line);
  const ChainObject& members = object(value);
  // Filled step by step as a local, so an exception on the way leaves the caller with no half-read
  // report.
  NativePerformanceReport report;
  report.schemaVersion = integerMember(members, "schemaVersion");
  report.transition = textMember(members, "transition");
  report.outcome = textMember(members, "outcome");
  report.epochStartMs = numberMember(members, "epochStartMs");
  report.epochEndMs = numberMember(members, "epochEndMs");
  report.durationMs = numberMember(members, "durationMs");
  // The keys are free, so the loop takes whatever names it finds, but each value must be text. The
  // counters below work the same way with integers.
  for (const auto& entry : object(member(members, "context")).members()) {
    if (entry.value.stringValue() == nullptr) throw std::invalid_argument("The performance report is invalid.");
    report.context[entry.key] = *entry.value.stringValue();
  }
  report.initialView = NativePerformanceViewState::fromJSON(member(members, "initialView"));
  report.finalView = NativePerformanceViewState::fromJSON(member(members, "finalView"));
  // Taken as written, not worked out again from invalidReasons.
  report.valid = booleanMember(members, "valid");
  report.invalidReasons = elementsOf<std::string>(members, "invalidReasons");
  report.visibility = elementsOf<NativeVisibilitySample>(members, "visibility");
  report.callbacks = NativeFrameMeasurements::fromJSON(member(members, "callbacks"));
  report.work = elementsOf<NativeWorkSample>(members, "work");
  for (const auto& entry : object(member(members, "counters")).members()) {
    // A counter that can't be read as an integer is refused rather than rounded or skipped.
    const auto count = entry.value.intValue();
    if (!count) throw std::invalid_argument("The performance report is invalid.");
    report.counters[entry.key] = *count;
  }
  report.timingMeaning = textMember(members, "timingMeaning");
  return report;
}
