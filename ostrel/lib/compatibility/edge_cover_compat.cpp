/*
 * Computes edge cover times from a chain, a starting distribution and a required options object,
 * and writes them with the edges that the analysis returns. Parsing comes first, then
 * Edge_cover::analyze; the limit failure and the time entries are written by Cover_compat, so both
 * cover operations give them the same shape.
 */
#include "compatibility/edge_cover_compat.hpp"

#include "analysis/edge_cover.hpp"
#include "compatibility/analysis_compat.hpp"
#include "compatibility/compat_error.hpp"
#include "compatibility/cover_compat.hpp"

namespace Edge_cover_compat {

namespace cv = Canonical_value;
namespace ac = Analysis_compat;

cv::t invoke(const std::vector<cv::t>& args) {
  auto chain = ac::chain(args);
  if (!chain) return chain.error();
  const auto start = ac::starting_distribution(ac::argument(args, 0), ac::argument(args, 1));
  const cv::t& options = ac::argument(args, 2);
  static const std::string options_message = "Edge-cover-time options must be an object.";
  // The options cannot be left out here: undefined is refused like any other non-object before
  // ac::options reads them.
  if (!options.is<cv::Object>()) Compat_error::raise_type(options_message);
  const auto opts = ac::options(options, options_message);
  const cv::t& ignore = opts.field("ignoreSelfLoops");
  // There is no default; a missing ignoreSelfLoops raises just as a non-boolean one does.
  if (!ignore.is<cv::Boolean>()) Compat_error::raise_type("ignoreSelfLoops must be a boolean.");
  const bool ignore_self_loops = ignore.as<cv::Boolean>()->value;

  auto out = Edge_cover::analyze(chain.value(), ignore_self_loops);
  if (!out) return Cover_compat::limit_failure(out.error());
  const auto& result = out.value();
  cv::Array edges;
  for (const auto& e : result.edges) {
    // The analysis names the ends of an edge by state index; they are written as state ids.
    edges.items.push_back(
        cv::Object{{{"from", ac::state_id(chain.value(), e.from)}, {"to", ac::state_id(chain.value(), e.to)}}});
  }
  return ac::success(
      "success",
      {{"ignoreSelfLoops", ac::boolean(ignore_self_loops)},
       {"edges", std::move(edges)},
       {"edgeCoverTimes", Cover_compat::entries(chain.value(), result.values,
                                                "From this starting state the chain may never traverse every transition.")},
       {"startEdgeCoverTime",
        Cover_compat::start_entry(start, result.values,
                                  "The starting distribution assigns nonzero probability to states from which the chain "
                                  "may never traverse every transition.")},
       {"augmentedStateCount", ac::count(static_cast<long long>(result.pair_count))}});
}

}  // namespace Edge_cover_compat
