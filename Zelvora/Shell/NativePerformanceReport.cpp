#include "Shell/NativePerformanceReport.hpp"

#include "Chain/ChainValue.hpp"
#include "Shell/NativePerformanceJSON.hpp"

using NativePerformanceJSON::integer;
using NativePerformanceJSON::number;
using NativePerformanceJSON::text;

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
  if (threadCPUMs) object.set("threadCPUMs", number(*threadCPUMs));
  return ChainValue::object(std::move(object));
}

namespace {

template <typename Element>
ChainValue arrayOf(const std::vector<Element>& elements) {
  ChainValue::Array array;
  array.reserve(elements.size());
  for (const Element& element : elements) {
    if constexpr (std::is_same_v<Element, std::string>) {
      array.push_back(text(element));
    } else {
      array.push_back(element.json());
    }
  }
  return ChainValue::array(std::move(array));
}

}  // namespace

std::string NativePerformanceReport::encodedJSON() const {
  ChainObject contextObject;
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
