#pragma once
// The constants of the chain canvas fit that the workspace source reports.

#include "Canvas/ChainViewportFitPolicy.hpp"

namespace zelvora {

using ChainWorkspaceFitPolicy = ::ChainViewportFitPolicy;

} // namespace zelvora
