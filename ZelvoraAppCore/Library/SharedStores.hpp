#pragma once

#include "Library/ChainLibraryStore.hpp"

namespace zelvora {

// The one chain library store of the process, shared by every window. Made at its first use,
// safely from any thread; it asks nativeStorageDirectory() for its folder at every operation, so
// making it touches no file.
ChainLibraryStore& sharedChainLibraryStore();

} // namespace zelvora
