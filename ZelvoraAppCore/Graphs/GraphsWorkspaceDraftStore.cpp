/*
 * Keeps one workspace draft in a JSON file and hands it to the first document opened. Reading and
 * writing take the lock of the same base name, so neither runs in the middle of the other.
 * Restoring asks the session registry first and reads the file only for the document that comes
 * first.
 */
#include "Graphs/GraphsWorkspaceDraftStore.hpp"

#include "Engine/DataCorruptError.hpp"
#include "Graphs/GraphsDocument.hpp"
#include "Graphs/GraphsWorkspaceSessions.hpp"
#include "Library/WorkspaceLibraryFile.hpp"

namespace zelvora::GraphsWorkspaceDraftStore {

std::optional<GraphsWorkspaceDraft> read(const std::filesystem::path& directory) {
  return WorkspaceLibraryFile::withLock(directory, baseName, [](const std::filesystem::path& url) -> std::optional<GraphsWorkspaceDraft> {
    if (!WorkspaceLibraryFile::fileExists(url)) return std::nullopt;
    GraphsWorkspaceDraft draft = GraphsWorkspaceDraft::fromJSON(EngineJSON::decode(WorkspaceLibraryFile::read(url)));
    // Checked after the whole decode, so a file of another version with different members fails
    // with the decoder's error instead.
    if (draft.version != GraphsWorkspaceDraft::currentVersion) throw DataCorruptError();
    return draft;
  });
}

void write(const GraphsWorkspaceDraft& draft, const std::filesystem::path& directory) {
  WorkspaceLibraryFile::withLock(directory, baseName, [&](const std::filesystem::path& url) {
    WorkspaceLibraryFile::writeAtomically(url, WorkspaceLibraryFile::encode(draft.jsonValue()));
  });
}

std::optional<GraphsWorkspaceDraft> restoreFirstSession(const std::shared_ptr<GraphsDocument>& document,
                                                        const std::filesystem::path& directory) {
  if (!GraphsWorkspaceSessions::registerDocument(document)) return std::nullopt;
  try {
    std::optional<GraphsWorkspaceDraft> draft = read(directory);
    if (draft) document->restoreRecovery(draft->recovery);
    return draft;
  } catch (...) {
    // Without this the failed document would stay registered while it lives, and the next one
    // would not count as first.
    GraphsWorkspaceSessions::unregisterDocument(*document);
    throw;
  }
}

} // namespace zelvora::GraphsWorkspaceDraftStore
