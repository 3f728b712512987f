#pragma once

#include "Library/ChainLibraryStore.hpp"
#include "Library/GraphLibraryStore.hpp"
#include "Simulation/SimulationExperimentStore.hpp"

namespace zelvora {

// The one chain library store of the process, shared by every window. Made at its first use,
// safely from any thread; it asks nativeStorageDirectory() for its folder at every operation, so
// making it touches no file.
ChainLibraryStore& sharedChainLibraryStore();

// The one graph library store of the process, shared by every graphs window; made like the chain
// library store, over the same storage folder.
GraphLibraryStore& sharedGraphLibraryStore();

// The one experiment store of the process, handed to every window's simulation controller; made
// like the chain library store, over the same storage folder.
SimulationExperimentStore& sharedSimulationExperimentStore();

} // namespace zelvora
