#include "Library/SharedStores.hpp"

#include "Library/NativeStorageDirectory.hpp"

namespace zelvora {

ChainLibraryStore& sharedChainLibraryStore() {
  // Kept until the process ends: windows may still be saving while it shuts down.
  static auto* store = new ChainLibraryStore(ChainLibraryStore::DirectoryProvider([] { return nativeStorageDirectory(); }));
  return *store;
}

GraphLibraryStore& sharedGraphLibraryStore() {
  static auto* store = new GraphLibraryStore(GraphLibraryStore::DirectoryProvider([] { return nativeStorageDirectory(); }));
  return *store;
}

SimulationExperimentStore& sharedSimulationExperimentStore() {
  static auto* store =
      new SimulationExperimentStore(SimulationExperimentStore::DirectoryProvider([] { return nativeStorageDirectory(); }));
  return *store;
}

} // namespace zelvora
