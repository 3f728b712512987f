#pragma once

#include "Library/ChainLibraryBaseline.hpp"

namespace zelvora {

// The saved text and settings of a graph, against which its unsaved changes are judged; the same
// record, with the same JSON form, as a chain's.
using GraphsLibraryBaseline = ChainLibraryBaseline;

} // namespace zelvora
