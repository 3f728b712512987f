#pragma once
// The control in one corner of the chain canvas, as the viewport fit takes it.

#include "Canvas/ChainViewportCornerCut.hpp"

namespace zelvora {

using ChainWorkspaceCornerCut = ::ChainViewportCornerCut;

} // namespace zelvora
