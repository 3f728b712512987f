/*
 * Loads, saves and sets aside the workspace draft file, with the folder-level functions doing
 * their work inside a WorkspaceLibraryFile lock callback that receives the data file's path.
 * Loading goes from file bytes through JSON to a draft and then a version check. Saving runs the
 * other way and ends in an atomic write. The helpers that take a path lock nothing themselves, so
 * they rely on the caller's lock.
 */
#include "Workspace/ChainWorkspaceDraftStore.hpp"

#include <QDateTime>

#include "Library/WorkspaceLibraryFile.hpp"

namespace zelvora::ChainWorkspaceDraftStore {

namespace {

// The draft in the data file, which exists.
ChainWorkspaceDraft readDraft(const std::filesystem::path& url) {
  // The version is compared only after the whole draft has decoded, so a file of another version
  // that also lacks a required member reports the decoding error, not CorruptDataError.
  ChainWorkspaceDraft draft = ChainWorkspaceDraft::fromJSON(EngineJSON::decode(WorkspaceLibraryFile::read(url)));
  if (draft.version != ChainWorkspaceDraft::currentVersion) throw CorruptDataError();
  return draft;
}

// Renames the data file, which exists, to the first free aside name; a file that cannot be renamed
// stays where it was.
void renameAside(const std::filesystem::path& url) {
  // The stamp counts whole seconds, so two files set aside within the same second get the same
  // one; the counter in asideURL then separates them.
  const std::string stamp = QDateTime::currentDateTimeUtc().toString("yyyyMMdd'T'HHmmss'Z'").toStdString();
  std::error_code ignored;
  // The error_code overload reports a failed rename without throwing, so the read error that
  // loadSettingAsideUnreadable is handling still reaches its caller.
  std::filesystem::rename(url, asideURL(url, stamp), ignored);
}

} // namespace

std::optional<ChainWorkspaceDraft> load(const std::filesystem::path& folder) {
  return WorkspaceLibraryFile::withLock(folder, baseName, [](const std::filesystem::path& url) -> std::optional<ChainWorkspaceDraft> {
    if (!WorkspaceLibraryFile::fileExists(url)) return std::nullopt;
    return readDraft(url);
  });
}

std::optional<ChainWorkspaceDraft> loadSettingAsideUnreadable(const std::filesystem::path& folder) {
  return WorkspaceLibraryFile::withLock(folder, baseName, [](const std::filesystem::path& url) -> std::optional<ChainWorkspaceDraft> {
    if (!WorkspaceLibraryFile::fileExists(url)) return std::nullopt;
    try {
      // A file with version 2 throws CorruptDataError here, is renamed and the error goes on to
      // the caller; the next load then finds no file and returns nothing.
      return readDraft(url);
    } catch (...) {
      renameAside(url);
      throw;
    }
  });
}

void setAside(const std::filesystem::path& folder) {
  WorkspaceLibraryFile::withLock(folder, baseName, [](const std::filesystem::path& url) {
    if (WorkspaceLibraryFile::fileExists(url)) renameAside(url);
  });
}

std::filesystem::path asideURL(const std::filesystem::path& url, std::string_view stamp) {
  const std::string base = url.stem().string() + ".unreadable-" + std::string(stamp);
  std::filesystem::path candidate = url.parent_path() / (base + ".json");
  // Finding a free name and renaming to it are separate steps, so callers hold the lock across
  // both.
  for (int counter = 2; WorkspaceLibraryFile::fileExists(candidate); ++counter)
    candidate = url.parent_path() / (base + "-" + std::to_string(counter) + ".json");
  return candidate;
}

void save(const ChainWorkspaceDraft& draft, const std::filesystem::path& folder) { write(folder, baseName, draft); }

void write(const std::filesystem::path& folder, std::string_view name, const ChainWorkspaceDraft& draft) {
  WorkspaceLibraryFile::withLock(folder, name, [&](const std::filesystem::path& url) { encode(draft, url); });
}

void encode(const ChainWorkspaceDraft& draft, const std::filesystem::path& url) {
  // The JSON text is complete before writing starts, so a number that cannot be encoded throws
  // while the old file is still untouched.
  WorkspaceLibraryFile::writeAtomically(url, WorkspaceLibraryFile::encode(draft.jsonValue()));
}

} // namespace zelvora::ChainWorkspaceDraftStore
