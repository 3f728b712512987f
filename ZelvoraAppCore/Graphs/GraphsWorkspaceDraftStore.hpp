#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "Graphs/GraphsWorkspaceDraft.hpp"

namespace zelvora {

class GraphsDocument;

// The graphs workspace draft file "GraphsWorkspaceDraft.json" in the storage folder, read and
// written whole under the store file lock ".GraphsWorkspaceDraft.lock". Synchronous on the
// calling thread; keeps no state.
namespace GraphsWorkspaceDraftStore {

inline constexpr std::string_view baseName = "GraphsWorkspaceDraft";

// The saved draft; nothing when no file exists. Throws the lock's std::system_error, the file
// read's error, EngineJSON::DecodingError (or a nested reader's error) for content that is not a
// draft, DataCorruptError for another version. The lock is released on every path.
std::optional<GraphsWorkspaceDraft> read(const std::filesystem::path& directory);

// Replaces the saved draft in one atomic step; on any failure the previous file stays as it was.
void write(const GraphsWorkspaceDraft& draft, const std::filesystem::path& directory);

// Restores the draft into the document when it is the process's only open graphs document,
// registering it; any other document gets nothing and no file is read. A failure of reading or
// restoring unregisters the document again and is thrown.
std::optional<GraphsWorkspaceDraft> restoreFirstSession(const std::shared_ptr<GraphsDocument>& document,
                                                        const std::filesystem::path& directory);

} // namespace GraphsWorkspaceDraftStore

} // namespace zelvora
