#include "Workspace/ChainWorkspaceDraftStore.hpp"

#include "Library/WorkspaceLibraryFile.hpp"

namespace zelvora::ChainWorkspaceDraftStore {

std::optional<ChainWorkspaceDraft> load(const std::filesystem::path& folder) {
  return WorkspaceLibraryFile::withLock(folder, baseName, [](const std::filesystem::path& url) -> std::optional<ChainWorkspaceDraft> {
    if (!WorkspaceLibraryFile::fileExists(url)) return std::nullopt;
    ChainWorkspaceDraft draft = ChainWorkspaceDraft::fromJSON(EngineJSON::decode(WorkspaceLibraryFile::read(url)));
    if (draft.version != ChainWorkspaceDraft::currentVersion) throw CorruptDataError();
    return draft;
  });
}

void save(const ChainWorkspaceDraft& draft, const std::filesystem::path& folder) { write(folder, baseName, draft); }

void write(const std::filesystem::path& folder, std::string_view name, const ChainWorkspaceDraft& draft) {
  WorkspaceLibraryFile::withLock(folder, name, [&](const std::filesystem::path& url) { encode(draft, url); });
}

void encode(const ChainWorkspaceDraft& draft, const std::filesystem::path& url) {
  WorkspaceLibraryFile::writeAtomically(url, WorkspaceLibraryFile::encode(draft.jsonValue()));
}

} // namespace zelvora::ChainWorkspaceDraftStore
