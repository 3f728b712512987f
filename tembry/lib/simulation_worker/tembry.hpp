#pragma once
// Tembry's process entry: the command line and the worker loop over standard input and output.
// While an advance runs, standard input is looked at between steps: cancel lines are taken at
// once, every other line waits its turn in arrival order.

#include <string>
#include <string_view>
#include <vector>

#include "compatibility/json_text.hpp"
#include "simulation_worker/simulation_worker_api.hpp"

namespace Tembry {

inline constexpr std::string_view usage = "Usage: Tembry [--worker|--validate]";

// Runs the mode the arguments (without the program path) select; returns the exit status.
int main(const std::vector<std::string>& arguments);

// Writes one compact document and a line feed, then flushes; a failed write throws. With
// `returned`, the value it writes goes, as it is encoded, in the place of the document's final null.
void emit(const Json_text::value& document, const Simulation_worker_api::value_writer& returned = {});

}  // namespace Tembry
