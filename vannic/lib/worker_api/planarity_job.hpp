#pragma once
// "planarity.boyer-myrvold" as a stepping job of the one-request worker mode: one progress line
// per Kuratowski obstruction found, a final response, and a cancel that answers with the run as
// far as it got.

#include <memory>
#include <optional>
#include <string>

#include "graph.hpp"
#include "json.hpp"
#include "planarity/planarity.hpp"

namespace Vannic::Worker_api {

class planarity_job {
 public:
  // Reads and checks the request; a refusal is kept and becomes the job's only answer.
  explicit planarity_job(const Json::Value& request);

  // One step of the run: nothing to write, a progress line, or the final response (a document
  // whose "kind" is "response").
  std::optional<Json::Document> step();
  // The final response of a cancelled job: outcome "completed", enumeration "cancelled".
  Json::Document cancel();

 private:
  Json::Document refused() const;
  Json::Document completed(const Planarity::finished_run& run) const;

  const Json::Value& request_;
  std::unique_ptr<Graph::t> graph_;
  std::optional<Planarity::state> state_;
  std::int64_t progress_ = 0;
  std::optional<std::string> refusal_;
};

}  // namespace Vannic::Worker_api
