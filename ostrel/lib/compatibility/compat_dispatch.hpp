#pragma once
// Runs an operation by its compatibility name: finds the family that owns the name and hands it
// the decoded arguments (and the callback runtime where the family takes callbacks).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "compatibility/callback_runtime.hpp"
#include "compatibility/canonical_value.hpp"

namespace Compat_dispatch {

using arguments = std::vector<Canonical_value::t>;

// A family's entry as the dispatcher calls it. Each table row adapts this to what its family
// takes (runtime, name, arguments), so plugging a family in is one row. The arguments are the
// operation's own: an analysis may let go of one it has read in full (`Analysis_compat::release_graph`).
using entry = std::function<Canonical_value::t(Callback_runtime::t& runtime, const std::string& name,
                                               arguments& args)>;

struct family {
  std::string_view name;
  std::vector<std::string_view> members;
  entry run;
};

// The eighteen families in the order their membership is tested.
const std::vector<family>& families();

// Runs the operation; a name no family owns raises UnsupportedOperationError.
Canonical_value::t invoke(Callback_runtime::t& runtime, const std::string& name, arguments args);

// The argument at a position, Undefined past the end of the list.
const Canonical_value::t& argument(const arguments& args, std::size_t position);

}  // namespace Compat_dispatch
