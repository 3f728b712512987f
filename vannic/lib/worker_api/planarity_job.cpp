/*
 * Wraps a Planarity run so that it can be advanced one step at a time, with each outcome turned
 * into a JSON line. The constructor validates the request and starts the run; after that, step or
 * cancel produces the lines.
 */
#include "worker_api/planarity_job.hpp"

#include "errors.hpp"
#include "worker_api/arguments.hpp"
#include "worker_api/worker_api.hpp"

namespace Vannic::Worker_api {

planarity_job::planarity_job(const Json::Value& request) : request_(request) {
  try {
    validate_request(request);
    if (Json::as_string(member(request, "operation")) != "planarity.boyer-myrvold")
      throw Invalid_argument("expected planarity.boyer-myrvold operation");
    graph_ = std::make_unique<Graph::t>(Graph::of_json(Arguments::object(request, "graph")));
    state_ = Planarity::start(*graph_);
  } catch (const Invalid_argument& refusal) {
    // Only Invalid_argument is kept as a refusal; other exceptions leave the constructor.
    refusal_ = refusal.what();
  }
}

std::optional<Json::Document> planarity_job::step() {
  // This test must come first: after a refusal state_ is empty and must not be dereferenced.
  // cancel does the same, so a refused job answers with its refusal either way.
  if (refusal_) return refused();
  auto r = Planarity::step(*state_);
  switch (r.tag) {
    case Planarity::step_result::tag::Continue:
      return std::nullopt;
    case Planarity::step_result::tag::Finished:
      return completed(*r.run);
    case Planarity::step_result::tag::Obstruction:
      break;
  }
  Json::Document line;
  auto& allocator = line.GetAllocator();
  // The index counts obstructions, not steps: the first gets 0 and the next 1, however many silent
  // steps lie between them.
  Json::Value value = Json::Object(allocator)
                          .add("kind", "obstruction")
                          .add("index", progress_++)
                          .add("obstruction", Planarity::obstruction_to_json(*graph_, *r.obstruction, allocator))
                          .take();
  // The value is built with the line's own allocator, so the returned document carries the memory
  // it needs.
  static_cast<Json::Value&>(line) = envelope("progress", &request_, allocator).add("value", std::move(value)).take();
  return line;
}

Json::Document planarity_job::cancel() {
  if (refusal_) return refused();
  return completed(Planarity::cancel(*state_));
}

Json::Document planarity_job::refused() const {
  Json::Document line;
  static_cast<Json::Value&>(line) = failure(&request_, "invalid_request", *refusal_, line.GetAllocator());
  return line;
}

Json::Document planarity_job::completed(const Planarity::finished_run& run) const {
  Json::Document line;
  static_cast<Json::Value&>(line) =
      Worker_api::completed(&request_, Planarity::to_json(run, line.GetAllocator()), line.GetAllocator());
  return line;
}

}  // namespace Vannic::Worker_api
